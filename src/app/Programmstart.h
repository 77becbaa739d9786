#pragma once
#include <memory>

class TDatenbank;
class THauptmenue;

// One run of the program: the main menu and the data module, alive until the run ends.
struct TProgrammlauf {
  TProgrammlauf();
  ~TProgrammlauf();  // where menu and data module are complete types
  std::unique_ptr<THauptmenue> menue;
  std::unique_ptr<TDatenbank> datenbank;
};

// The start up to the shown and activated main menu: connection settings and trial
// connection, login, settings, the data module behind the splash window. False when the run
// ends before the menu (no connection, no login, the data module could not open).
bool Programmstarten(TProgrammlauf &lauf);
// After the message loop: the menu goes first, then the data module closes.
void Programmbeenden(TProgrammlauf &lauf);
