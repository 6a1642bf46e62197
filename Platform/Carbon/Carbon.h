// Every Carbon header of the stand-in, as callers include it.
#pragma once

#include "CarbonEvents.h"
#include "Controls.h"
#include "IBCarbonRuntime.h"
#include "MacWindows.h"
#include "Menus.h"
#include "QuellixCarbon.h"
