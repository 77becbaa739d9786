#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

// Root reads and writes files whatever their mode. While this object lives the
// calling thread gives up the two capabilities that allow it, so a file with
// mode 000 is unreadable as it is for any other user. Nothing to do for others.
class TOhneDateirechte {
public:
  TOhneDateirechte() {
    if (geteuid() != 0 || syscall(SYS_capget, &m_kopf, m_vorher) != 0)
      return;
    __user_cap_data_struct ohne[2];
    std::memcpy(ohne, m_vorher, sizeof ohne);
    ohne[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_aktiv = syscall(SYS_capset, &m_kopf, ohne) == 0;
  }
  ~TOhneDateirechte() {
    if (m_aktiv)
      syscall(SYS_capset, &m_kopf, m_vorher);
  }
  TOhneDateirechte(const TOhneDateirechte &) = delete;
  TOhneDateirechte &operator=(const TOhneDateirechte &) = delete;

private:
  __user_cap_header_struct m_kopf{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_vorher[2]{};
  bool m_aktiv = false;
};
