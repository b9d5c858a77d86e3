/*
 * Defaulted constructor and destructor; this look adds no drawing of its own.
 */
#include "gui/toolkit/KvVorel3_CLAF_ModKnob.h"

KvVorel3_CLAF_ModKnob::KvVorel3_CLAF_ModKnob() = default;
KvVorel3_CLAF_ModKnob::~KvVorel3_CLAF_ModKnob() = default;
