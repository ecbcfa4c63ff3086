// Runs a piece of a test as an ordinary user: permission bits deny nothing to the superuser,
// and the tests often run as the superuser (in CI they always do).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <type_traits>

inline constexpr const char* kUnprivilegedUser = "nobody";

// Runs `body` in a forked child and answers what it returned. When the process is the
// superuser, the child first becomes kUnprivilegedUser with that user's group and no
// supplementary groups; otherwise it keeps the caller's user. Nullopt when the user is unknown,
// the child cannot be started or cannot drop its rights, or dies. The child ends with _exit,
// so `body` must report through its result only (no test assertions) and the parent's objects
// are left alone. Paths that `body` uses must be reachable for that user.
template <typename Body>
auto RunUnprivileged(const Body& body) -> std::optional<decltype(body())> {
  using Result = decltype(body());
  static_assert(std::is_trivially_copyable_v<Result>);
  const bool drop = ::geteuid() == 0;
  uid_t uid = 0;
  gid_t gid = 0;
  if (drop) {
    const passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user || user->pw_uid == 0) return std::nullopt;
    uid = user->pw_uid;
    gid = user->pw_gid;
  }
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(channel[0]);
    if (drop && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                 ::setresuid(uid, uid, uid) != 0 || ::geteuid() == 0)) {
      ::_exit(1);
    }
    const Result result = body();
    const bool sent = ::write(channel[1], &result, sizeof result) == sizeof result;
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  Result result{};
  const bool received = ::read(channel[0], &result, sizeof result) == sizeof result;
  ::close(channel[0]);
  int status = 0;
  const bool reaped = ::waitpid(child, &status, 0) == child;
  if (!received || !reaped || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}
