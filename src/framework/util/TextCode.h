// Text code conversion: charset ids, UTF-8 and UTF-16 decoding, Shift-JIS to wide text.
#pragma once

extern int g_SourceCharset;
extern int g_DestCharset;
