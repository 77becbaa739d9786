#pragma once

// The wait cursor for the time of one action, restored on every path out of it
// (the main menu ignores clicks while an override cursor is set). Without a GUI
// application (command-line tools) it does nothing. The one guard for the busy
// cursor: nothing sets it by hand.
class TSanduhr {
public:
  TSanduhr();
  ~TSanduhr();
  TSanduhr(const TSanduhr &) = delete;
  TSanduhr &operator=(const TSanduhr &) = delete;

  // Restores the cursor before the end of the scope (before a message, say); once only.
  void ende();

private:
  bool m_an;
};
