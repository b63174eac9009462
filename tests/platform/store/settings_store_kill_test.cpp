/*
 * Kills a process with SIGKILL while it saves settings, over and over on one database, and checks
 * after each kill that no acknowledged value was lost. The child writes rising counter values and
 * sends each one back through a pipe once it is saved. The parent counts these acknowledgements,
 * kills and reaps the child, drains the pipe and then opens the store itself. The draining must
 * come before the check, or an acknowledged write could go uncounted.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/store/settings_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tied_child.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 8;

// The key follows from the value, so 13 goes to k5, and a value found under the wrong key gives
// itself away.
std::string key_for(std::int32_t counter) { return "k" + std::to_string(counter % kKeys); }

// Writes counter values from `first` on, one per key in turn, and acknowledges each one on
// `ack_fd` only after set_int has reported it durable. Never returns.
[[noreturn]] void run_writer(const std::string& path, std::int32_t first, int ack_fd) {
  std::string warning, error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  // _exit leaves the child without running exit handlers or flushing buffers copied from the
  // parent. The codes 2 to 5 tell which step failed.
  if (!store) ::_exit(2);
  if (!warning.empty()) ::_exit(3);
  for (std::int32_t c = first;; ++c) {
    if (!store->set_int(key_for(c), c)) ::_exit(4);
    if (::write(ack_fd, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) ::_exit(5);
  }
}

class AckReader {
 public:
  explicit AckReader(int fd) : fd_(fd) {}
  // Reads what is there, waiting up to `timeout_ms` for something; false at end of stream.
  bool pump(int timeout_ms) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a failed poll also returns true, so false means only that the stream ended or
    // the read failed.
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<std::size_t>(n));
    std::size_t used = 0;
    // A read may end inside a value; the leftover bytes stay in pending_ for the next call.
    for (; pending_.size() - used >= sizeof(std::int32_t); used += sizeof(std::int32_t)) {
      std::int32_t c;
      std::memcpy(&c, pending_.data() + used, sizeof c);
      acked_[c % kKeys] = std::max(acked_[c % kKeys], c);
      last_ = std::max(last_, c);
      ++count_;
    }
    pending_.erase(0, used);
    return true;
  }
  int count() const { return count_; }
  std::int32_t last() const { return last_; }
  const std::array<std::int32_t, kKeys>& acked() const { return acked_; }
  // Brings in the values of earlier rounds but leaves count_ and last_ alone, as they cover the
  // current writer only.
  void carry_over(const std::array<std::int32_t, kKeys>& acked) { acked_ = acked; }

 private:
  int fd_;
  std::string pending_;
  int count_ = 0;
  std::int32_t last_ = -1;
  std::array<std::int32_t, kKeys> acked_{-1, -1, -1, -1, -1, -1, -1, -1};
};

struct KillPoint {
  const char* name;
  int after_acks;    // kill once this many writes were acknowledged...
  int max_delay_us;  // ...or, when after_acks < 0, after a random delay up to this
  int kills;
};

const KillPoint kKillPoints[] = {
    {"immediately", 0, 0, 40},           {"after_1_write", 1, 0, 30},          {"after_5_writes", 5, 0, 30},
    {"after_25_writes", 25, 0, 20},      {"after_100_writes", 100, 0, 10},     {"random_up_to_300us", -1, 300, 60},
    {"random_up_to_2ms", -1, 2000, 100}, {"random_up_to_20ms", -1, 20000, 60},
};

class KillDuringWrites : public testing::TestWithParam<KillPoint> {
 protected:
  sdtest::TempFolder dir_{"sd-kill"};
};

TEST_P(KillDuringWrites, AcknowledgedValuesSurviveAndTheFileStaysSound) {
  const KillPoint& point = GetParam();
  const std::string path = dir_.path("settings.db");
  // A fixed seed for each row repeats the same delays on every run.
  std::mt19937 rng(20240611u + static_cast<unsigned>(point.after_acks) + static_cast<unsigned>(point.max_delay_us));
  std::uniform_int_distribution<int> delay_us(0, std::max(point.max_delay_us, 0));
  std::array<std::int32_t, kKeys> acked{-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t first = 0;

  for (int kill = 0; kill < point.kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = sdtest::fork_tied_child();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      run_writer(path, first, fds[1]);
    }
    ::close(fds[1]);
    AckReader acks(fds[0]);
    acks.carry_over(acked);
    if (point.after_acks < 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    } else {
      // Ends the wait if the writer hangs; pump waits 100 ms at most, so the deadline is checked
      // often.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (acks.count() < point.after_acks && std::chrono::steady_clock::now() < give_up)
        if (!acks.pump(100)) break;
      EXPECT_GE(acks.count(), point.after_acks) << "writer stopped early";
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // With the child reaped and the parent's write end closed, the pipe must come to an end, so
    // this loop takes in what was acknowledged before the kill and then stops.
    while (acks.pump(1000)) {
    }
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with exit code " << WEXITSTATUS(status);

    acked = acks.acked();
    // Only the single write in flight may have landed beyond the acknowledged ones.
    const std::int32_t newest_possible = std::max(first, acks.last() + 1);
    first = newest_possible + 1;

    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(warning, "");
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "k" + std::to_string(k);
      // No write to this key was ever acknowledged, so it may rightly be absent.
      if (acked[k] < 0) continue;
      ASSERT_TRUE(store->has_key(key)) << key;
      const int value = store->get_int(key);
      EXPECT_GE(value, acked[k]) << key;
      EXPECT_LE(value, newest_possible) << key;
      EXPECT_EQ(value % kKeys, k) << key;
    }
    EXPECT_LE(store->all().size(), static_cast<std::size_t>(kKeys));
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      ASSERT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    // A failed EXPECT does not leave the test, so stop here before the next writer changes the
    // file.
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, KillDuringWrites, testing::ValuesIn(kKillPoints),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
