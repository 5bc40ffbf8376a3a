// SPDX-License-Identifier: MIT
// Root reads and writes any file, so a test of a protected one runs its
// check in a child that first becomes "nobody" (or an account-less id).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace quarvelline::testing_unprivileged {

// True when the process no longer has root's privileges, or never had them.
inline bool drop_privileges() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

}  // namespace quarvelline::testing_unprivileged
