// What the store does with paths that are not its progress file: refuses them and leaves them exactly
// as they were; a second game on the same file is told and does not save; an unreadable file is not
// damage. Every stand-in (folder, pipe, foreign file) is made inside the test's own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "engine/store/store.h"
#include "engine/store/store_format.h"
#include "tests/engine/store/saver_process.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using engine::Store;
namespace fs = std::filesystem;

// Every entry under a folder: its kind and its bytes (or where a link points).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), dir).string();
    const auto st = it->symlink_status();
    if (fs::is_symlink(st)) out[name] = "link:" + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(st)) out[name] = "folder";
    else if (fs::is_fifo(st)) out[name] = "fifo";
    else {
      std::ifstream f(it->path(), std::ios::binary);
      out[name] = "file:" + std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  }
  return out;
}

struct PathCase {
  const char* name;
  std::function<void(const fs::path& progress)> make;
  Store::Origin origin;
  const char* refusal;  // part of the refusal; empty when the path is usable
};

class HostilePath : public store_test::TempFolder, public testing::WithParamInterface<PathCase> {};

TEST_P(HostilePath, IsRefusedAndLeftByteForByteAsItWas) {
  const PathCase& c = GetParam();
  const fs::path progress = dir / "progress";
  c.make(progress);
  const auto before = snapshot(dir);

  testing::internal::CaptureStderr();
  Store s(progress, c.origin);
  s.setInt("Coins", 5);
  const bool saved = s.save();
  testing::internal::GetCapturedStderr();

  EXPECT_NE(s.refusal().find(c.refusal), std::string::npos) << s.refusal();
  EXPECT_NE(s.refusal().find(progress.string()), std::string::npos) << s.refusal();
  EXPECT_FALSE(saved);
  EXPECT_EQ(snapshot(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePath,
    testing::Values(
        PathCase{"FolderWithAFileInIt",
                 [](const fs::path& p) {
                   fs::create_directory(p);
                   std::ofstream(p / "letter.txt") << "keep me";
                 },
                 Store::Origin::Own, "is a folder"},
        PathCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Store::Origin::Own,
                 "is not a regular file"},
        PathCase{"SomeonesTextFile", [](const fs::path& p) { std::ofstream(p) << "Dear diary,\nnothing = here today\n"; },
                 Store::Origin::Given, "does not look like a progress file"},
        PathCase{"SomeonesBinaryFile",
                 [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0", 9); },
                 Store::Origin::Given, "does not look like a progress file"},
        PathCase{"SomeonesHugeFile",
                 [](const fs::path& p) {
                   std::ofstream(p) << "x";
                   fs::resize_file(p, 2u << 20);
                 },
                 Store::Origin::Given, "is not a progress file"}),
    [](const testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

class ForeignUse : public store_test::TempFolder {};

TEST_F(ForeignUse, ADamagedProgressFileAtAGivenPathIsSetAsideAndAnEmptyOneIsTaken) {
  const fs::path damaged = dir / "mine";
  write(damaged, "# Quorral saved progress: one Key=value a line, values are 32-bit integers.\nCoins=7\nLev");
  testing::internal::CaptureStderr();
  Store s(damaged, Store::Origin::Given);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.refusal(), "");
  EXPECT_EQ(s.getInt("Coins", 0), 7);
  EXPECT_EQ(filesStartingWith("mine.damaged-").size(), 1u);

  const fs::path empty = dir / "fresh";
  write(empty, "");
  Store e(empty, Store::Origin::Given);
  EXPECT_EQ(e.refusal(), "");
  e.setInt("Coins", 1);
  EXPECT_TRUE(e.save());
  EXPECT_TRUE(filesStartingWith("fresh.damaged-").empty());
}

TEST_F(ForeignUse, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
  write(dir / "victim", "precious");
  const fs::path progress = dir / "progress";
  fs::create_symlink(dir / "victim", Store::tempPathFor(progress));
  Store s(progress);
  s.setInt("Coins", 3);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(read(dir / "victim"), "precious");
  EXPECT_EQ(Store(progress).getInt("Coins", 0), 3);
}

// Runs `body` in a child process and gives its exit status.
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(ForeignUse, ASecondGameOnTheSameFileIsToldAndDoesNotSave) {
  const fs::path progress = dir / "progress";
  {
    Store first(progress);
    first.setInt("Coins", 10);
    ASSERT_TRUE(first.save());
    const std::string before = read(progress);
    auto second = store_test::SaverProcess::start({progress.string(), "soak", "3"});
    EXPECT_EQ(second.firstLine(), "not saving");
    ::usleep(20000);  // long enough for many saves, had it been allowed any
    second.stop(true);
    EXPECT_EQ(read(progress), before);
    first.setInt("Coins", 11);
    EXPECT_TRUE(first.save()) << "the first game keeps saving";
  }
  // Once the first game has gone, the file is free again.
  auto later = store_test::SaverProcess::start({progress.string(), "hold"});
  EXPECT_EQ(later.firstLine(), "saving");
  later.stop(false);
}

// The lock is on the progress file itself: nothing beside it can be cleared away to let a second game
// in, and a second game started after the file itself was deleted is the only one that saves.
TEST_F(ForeignUse, NoFileASecondGameCouldRemoveLetsItSaveToo) {
  const fs::path progress = dir / "progress";
  Store first(progress);
  first.setInt("Coins", 10);
  ASSERT_TRUE(first.save());
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path() != progress) fs::remove_all(entry.path());  // a lock file, had there been one
  auto second = store_test::SaverProcess::start({progress.string(), "soak", "3"});
  EXPECT_EQ(second.firstLine(), "not saving");
  ::usleep(20000);
  second.stop(true);
  EXPECT_EQ(Store(progress).getInt("Coins", 0), 10);

  fs::remove(progress);
  auto third = store_test::SaverProcess::start({progress.string(), "hold"});
  EXPECT_EQ(third.firstLine(), "saving");
  first.setInt("Coins", 11);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(first.save());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("another game holds it now"), std::string::npos) << err;
  EXPECT_FALSE(first.saving());
  EXPECT_EQ(read(progress), engine::store_format::format({}));  // the third game's, untouched
  third.stop(false);
}

TEST_F(ForeignUse, AFileThatCannotBeReadIsNotDamageAndIsNotSavedOver) {
  const fs::path progress = dir / "progress";
  write(progress, "# Quorral saved progress\nCoins=40\n");
  ::chmod(progress.c_str(), 0600);
  ::chmod(dir.c_str(), 0777);  // the folder stays reachable; only the file is closed
  const auto before = snapshot(dir);
  const int status = inChild([&] {
    // Root reads anything: play another user to be refused.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
    testing::internal::CaptureStderr();
    Store s(progress);
    const std::string err = testing::internal::GetCapturedStderr();
    if (err.find("cannot be read") == std::string::npos || err.find("left as it is") == std::string::npos) return 1;
    if (!s.refusal().empty() || s.saving()) return 2;
    s.setInt("Coins", 1);
    return s.save() ? 3 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
