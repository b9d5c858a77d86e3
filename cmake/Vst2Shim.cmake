# JUCE's VST2 wrapper and host include pluginterfaces/vst2.x/aeffect(x).h.
# We generate two small headers that map those onto Debian's clean-room FST
# header. FST declares VstSpeakerArrangement with an open array, while JUCE
# sizes its buffers for a struct holding 8 speakers, so the shim supplies an
# 8-speaker struct with the same leading layout. FST's VstPinProperties ends
# after the short label, at 80 bytes; the binary interface hosts and plug-ins
# share reserves up to 128, so the shim's form has those reserved bytes too.

set(KV_VST2_SHIM_DIR "${CMAKE_BINARY_DIR}/vst2shim")
set(_kv_shim_inc "${KV_VST2_SHIM_DIR}/pluginterfaces/vst2.x")
set(_kv_shim_new "${CMAKE_BINARY_DIR}/vst2shim-new")

# Written aside and copied only when different: a header rewritten at every
# configure would rebuild the VST2 module every time.
file(WRITE "${_kv_shim_new}/aeffect.h" [=[
#pragma once
#include "aeffectx.h"
]=])

file(WRITE "${_kv_shim_new}/aeffectx.h" [=[
#pragma once
#ifndef FST2VST
 #define FST2VST 1
#endif
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif
#include <stddef.h>

// Keep FST's open-array arrangement and short pin properties under other names ...
#define VstSpeakerArrangement KvFstOpenSpeakerArrangement
#define VstPinProperties KvFstShortPinProperties
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

// ... and give JUCE the fixed 8-speaker form it allocates and copies.
struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

static_assert (offsetof (VstSpeakerArrangement, type) == offsetof (t_fstSpeakerArrangement, type), "VST2 shim layout");
static_assert (offsetof (VstSpeakerArrangement, numChannels) == offsetof (t_fstSpeakerArrangement, numChannels), "VST2 shim layout");
static_assert (offsetof (VstSpeakerArrangement, speakers) == offsetof (t_fstSpeakerArrangement, speakers), "VST2 shim layout");
static_assert (sizeof (VstSpeakerArrangement) == offsetof (t_fstSpeakerArrangement, speakers) + 8 * sizeof (VstSpeakerProperties), "VST2 shim layout");

// ... and pin properties at their full 128 bytes, so that a host never hands
// a plug-in less room than the interface promises.
struct VstPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
};

static_assert (offsetof (VstPinProperties, flags) == offsetof (t_fstPinProperties, flags) && offsetof (VstPinProperties, flags) == 64, "VST2 shim layout");
static_assert (offsetof (VstPinProperties, arrangementType) == offsetof (t_fstPinProperties, arrangementType) && offsetof (VstPinProperties, arrangementType) == 68, "VST2 shim layout");
static_assert (offsetof (VstPinProperties, shortLabel) == offsetof (t_fstPinProperties, shortLabel) && offsetof (VstPinProperties, shortLabel) == 72, "VST2 shim layout");
static_assert (sizeof (VstPinProperties) == 128, "VST2 shim layout");
]=])

file(MAKE_DIRECTORY "${_kv_shim_inc}")
foreach(_kv_header aeffect.h aeffectx.h)
    file(COPY_FILE "${_kv_shim_new}/${_kv_header}" "${_kv_shim_inc}/${_kv_header}" ONLY_IF_DIFFERENT)
endforeach()

# A cross compiler does not search the build machine's /usr/include, so it
# gets its own copy of FST's header next to the shim.
if (CMAKE_CROSSCOMPILING)
    file(COPY "/usr/include/pluginterfaces/fst/fst.h" DESTINATION "${KV_VST2_SHIM_DIR}/pluginterfaces/fst")
endif()
