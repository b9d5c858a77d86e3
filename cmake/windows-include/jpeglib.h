// libjpeg's Windows configuration skips its `boolean` typedef when <windows.h>
// (rpcndr.h) came first, but JUCE includes this header inside a namespace of
// its own and asks for `boolean` there. Both typedefs are unsigned char.
#if defined (__RPCNDR_H__)
typedef unsigned char boolean;
#endif
#include_next <jpeglib.h>
