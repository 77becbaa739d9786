#pragma once

// True for the integer and floating-point types a column or cell value can have.
bool Zahltyp(int typId);
// True for the integer types among them (counts).
bool Ganzzahltyp(int typId);
