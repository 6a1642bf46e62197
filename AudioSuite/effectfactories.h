// The factories of the six effect types: each makes a new effect and the
// AudioSuite process around it, returned as the library's process (the
// caller owns it). EffectFactoryTable lists them in registration order,
// followed by nulls; a null ends it and at most 32 entries are read.
#pragma once

class CEffectProcess;

typedef CEffectProcess* (*EffectFactory)();

enum { kEffectFactoryTableSize = 32 };
extern EffectFactory EffectFactoryTable[kEffectFactoryTableSize];

CEffectProcess* NewGleamProcess();
CEffectProcess* NewAutoHushProcess();
CEffectProcess* NewCleanerProcess();
CEffectProcess* NewHumStripperProcess();
CEffectProcess* NewNoiseDimmerProcess();
CEffectProcess* NewNoiseThinnerProcess();
