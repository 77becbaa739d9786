#pragma once
#include "components/Datumsfeld.h"

// The date fields of rooms and guide times that may stay empty ("ab dem:", "nicht verfügbar").
using TLeerdatumfeld = TDatumsfeld;
