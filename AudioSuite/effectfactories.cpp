/*
 * Each factory puts a new effect of one type inside a CNoUIProcessAS and hands that out as the
 * library's process. The table holds the six factories in order; every slot after them is null.
 */
#include "effectfactories.h"

#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"
#include "nouiprocessas.h"

namespace {

template <class Effect>
CEffectProcess* NewProcessOf()
{
    return new CNoUIProcessAS(new Effect);
}

}  // namespace

// With only six of the 32 slots initialised, the other 26 are null, and the first null ends the
// table.
EffectFactory EffectFactoryTable[kEffectFactoryTableSize] = {
    NewGleamProcess,       NewAutoHushProcess,    NewCleanerProcess,
    NewHumStripperProcess, NewNoiseDimmerProcess, NewNoiseThinnerProcess,
};

CEffectProcess* NewGleamProcess()
{
    return NewProcessOf<CGleam>();
}

CEffectProcess* NewAutoHushProcess()
{
    return NewProcessOf<CGate>();
}

CEffectProcess* NewCleanerProcess()
{
    return NewProcessOf<CCleaner>();
}

CEffectProcess* NewHumStripperProcess()
{
    return NewProcessOf<CHumStripper>();
}

CEffectProcess* NewNoiseDimmerProcess()
{
    return NewProcessOf<CDynamicNoise>();
}

CEffectProcess* NewNoiseThinnerProcess()
{
    return NewProcessOf<CFFTNoise>();
}
