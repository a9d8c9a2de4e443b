#include "framework/util/TextCode.h"

int g_SourceCharset = 2;
int g_DestCharset = 6;
