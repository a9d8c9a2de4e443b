// Kit operation: text code-page conversion.
#pragma once

// Converts a zero-terminated text from one code page to another (932 Shift-JIS, 1200
// UTF-16LE, 1201 UTF-16BE, 65001 UTF-8, 936, 949, 950). With a null buffer it returns the
// number of bytes the converted text needs, terminating zero included; otherwise it writes
// them. -1 when the text or the pages cannot be converted.
int ConvertStringCodePage(int sourceCodePage, const char* text, int destCodePage, void* buffer);
