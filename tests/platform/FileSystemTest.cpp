#include "Platform/FileSystem.h"

#include "PlatformHost/Paths.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <csignal>

namespace {

/// While set, what the program asks of the disk, in order.
std::atomic<std::vector<std::string>*> diskJournal{nullptr};
/// While set, a flush of a directory fails as a disk that has gone bad would fail it.
std::atomic<bool> failDirectoryFlushes{false};
/// While not -1, a flush of a file writes a byte to this descriptor and waits for ever, as a process that is
/// killed in the middle of a store would.
std::atomic<int> stallFileFlushes{-1};
/// While set, a rename that must not replace fails as on a file system that cannot do it.
std::atomic<bool> withoutRenameIfFree{false};

bool IsDirectory(int descriptor)
{
    struct stat info {};
    return fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PathOf(int descriptor)
{
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    return readlink(link.c_str(), path, sizeof path - 1) > 0 ? path : "?";
}

template <class Function>
Function* Real(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

// These stand in front of the C library's, for the whole program.
extern "C" int fsync(int descriptor)
{
    static auto* const real = Real<int(int)>("fsync");
    if (std::vector<std::string>* journal = diskJournal)
        journal->push_back("flush " + PathOf(descriptor));
    if (failDirectoryFlushes && IsDirectory(descriptor)) {
        errno = EIO;
        return -1;
    }
    if (const int stalled = stallFileFlushes; stalled >= 0 && !IsDirectory(descriptor)) {
        if (write(stalled, "s", 1) == 1)
            for (;;)
                pause();
    }
    return real(descriptor);
}

extern "C" int rename(const char* from, const char* to)
{
    static auto* const real = Real<int(const char*, const char*)>("rename");
    if (std::vector<std::string>* journal = diskJournal)
        journal->push_back(std::string("rename ") + from + " to " + to);
    return real(from, to);
}

extern "C" int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned flags)
{
    static auto* const real = Real<int(int, const char*, int, const char*, unsigned)>("renameat2");
    if (withoutRenameIfFree && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    return real(fromDirectory, from, toDirectory, to, flags);
}

namespace zkvora::host {
namespace {

TEST(FileSystem, OnlyTheCameraDriveLiesUnderTheRoot)
{
    EXPECT_EQ(HostPath("/c/data/a.zcd"), RootDirectory().value() + "/c/data/a.zcd");
    EXPECT_EQ(HostPath("/camera/a.zcd"), "/camera/a.zcd");
    EXPECT_EQ(HostPath("c/a.zcd"), "c/a.zcd");

    ASSERT_TRUE(fileReplace("/c/a.txt", "text"));
    EXPECT_EQ(test::ReadTextFile(RootDirectory().value() + "/c/a.txt"), "text");
}

TEST(FileSystem, FailedReplaceLeavesTheEarlierFileAndNoDraft)
{
    ASSERT_TRUE(fileReplace("/c/a.txt", "earlier"));

    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    const rlimit tiny{.rlim_cur = 16, .rlim_max = original.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool replaced = fileReplace("/c/a.txt", std::string(100, 'x'));
    setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(test::ReadTextFile("/c/a.txt"), "earlier");
    EXPECT_EQ(directoryList("/c/"), std::vector<std::string>{"a.txt"});
}

// A power cut must find either the earlier file or the whole new one under the name.
TEST(FileSystem, ReplaceFlushesTheFileBeforeTheRenameAndTheDirectoryAfterIt)
{
    ASSERT_TRUE(directoryCreate("/c/d"));
    const std::string directory = RootDirectory().value() + "/c/d";
    std::vector<std::string> journal;
    diskJournal = &journal;
    const bool replaced = fileReplace("/c/d/a.txt", "text");
    diskJournal = nullptr;

    ASSERT_TRUE(replaced);
    const std::string draft = directory + "/" + test::DraftPrefix(getpid());
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[0].starts_with("flush " + draft)) << journal[0];
    EXPECT_TRUE(journal[1].starts_with("rename " + draft)) << journal[1];
    EXPECT_TRUE(journal[1].ends_with(" to " + directory + "/a.txt")) << journal[1];
    EXPECT_EQ(journal[2], "flush " + directory);
}

TEST(FileSystem, ReplaceThatCannotFlushTheDirectorySaysSo)
{
    ASSERT_TRUE(fileReplace("/c/a.txt", "earlier"));
    failDirectoryFlushes = true;
    const bool replaced = fileReplace("/c/a.txt", "text");
    failDirectoryFlushes = false;
    EXPECT_FALSE(replaced);
}

// Nothing is written to what is not a regular file, nor put in its place; a pipe without a reader must not
// hold the call up.
TEST(FileSystem, ReplaceRefusesAtOnceWhatIsNoRegularFile)
{
    const std::string root = RootDirectory().value() + "/c/";
    ASSERT_TRUE(directoryCreate("/c/directory"));
    test::WriteTextFile("/c/directory/kept", "kept");
    ASSERT_EQ(mkfifo((root + "pipe").c_str(), 0666), 0);
    ASSERT_EQ(symlink((root + "directory").c_str(), (root + "link-to-directory").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (root + "link-to-device").c_str()), 0);
    const std::pair<const char*, mode_t> cases[] = {
        {"directory", S_IFDIR},
        {"pipe", S_IFIFO},
        {"link-to-directory", S_IFLNK},
        {"link-to-device", S_IFLNK},
    };
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fileReplace(("/c/" + std::string(name)).c_str(), "text"));
        struct stat info {};
        ASSERT_EQ(lstat((root + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, type);
    }
    EXPECT_EQ(test::ReadTextFile("/c/directory/kept"), "kept");
    EXPECT_EQ(directoryList("/c/directory"), std::vector<std::string>{"kept"});
}

// A name is taken only where nothing is, not even a link that leads nowhere, also on a file system that has
// no such rename, where a second name stands in for it.
TEST(FileSystem, RenameIfFreeTakesOnlyAFreeNameAndLeavesWhatIsThere)
{
    const std::string root = RootDirectory().value() + "/c/";
    for (const bool without : {false, true}) {
        SCOPED_TRACE(without ? "without the rename" : "with the rename");
        withoutRenameIfFree = without;
        ASSERT_TRUE(fileReplace("/c/moved", "moved"));
        ASSERT_TRUE(fileReplace("/c/file", "file"));
        ASSERT_EQ(symlink((root + "nowhere").c_str(), (root + "dangling").c_str()), 0);
        for (const char* taken : {"/c/file", "/c/dangling"}) {
            SCOPED_TRACE(taken);
            EXPECT_FALSE(fileRenameIfFree("/c/moved", taken));
            EXPECT_EQ(test::ReadTextFile("/c/moved"), "moved");
        }
        EXPECT_EQ(test::ReadTextFile("/c/file"), "file");
        EXPECT_EQ(fileKind("/c/dangling"), FileKind::Link);
        EXPECT_FALSE(fileExists("/c/nowhere"));

        EXPECT_TRUE(fileRenameIfFree("/c/moved", "/c/free"));
        EXPECT_FALSE(fileExists("/c/moved"));
        EXPECT_EQ(test::ReadTextFile("/c/free"), "moved");
        EXPECT_FALSE(fileRenameIfFree("/c/missing", "/c/elsewhere"));
        for (const char* name : {"/c/file", "/c/dangling", "/c/free"})
            fileRemove(name);
    }
    withoutRenameIfFree = false;
}

// A process of the same number may have left its files, under the names that this one's come to.
TEST(FileSystem, DraftsAndTemporaryFilesAreNewAndPassOverNamesThatAreTaken)
{
    ASSERT_TRUE(directoryCreate("/c/d"));
    std::vector<std::string> left;
    for (int serial = 1; serial <= 50; ++serial) {
        for (const char* suffix : {"", ".zcd"}) {
            left.push_back("/c/d/" + test::DraftPrefix(getpid()) + std::to_string(serial) + suffix);
            std::FILE* file = std::fopen(HostPath(left.back()).value().c_str(), "w");
            ASSERT_TRUE(file && std::fputs("left", file) >= 0 && std::fclose(file) == 0);
        }
    }

    ASSERT_TRUE(fileReplace("/c/d/a.txt", "text"));
    const std::string first = fileCreateTemporary("/c/d", ".zcd");
    const std::string second = fileCreateTemporary("/c/d", ".zcd");
    for (const std::string& created : {first, second}) {
        EXPECT_TRUE(created.starts_with("/c/d/") && created.ends_with(".zcd")) << created;
        EXPECT_EQ(std::ranges::count(left, created), 0) << created;
        EXPECT_EQ(test::ReadTextFile(created), "");
    }
    EXPECT_NE(first, second);
    for (const std::string& path : left)
        EXPECT_EQ(test::ReadTextFile(path), "left");
}

// A store that was killed half-way leaves its draft where it wrote, beside its target, which may lie anywhere
// and be reached through a link; the next store there removes it.
TEST(FileSystem, TheDraftOfAStoreKilledHalfWayGoesWithTheNextStoreInItsDirectory)
{
    const std::string elsewhere = RootDirectory().value() + "/elsewhere";
    const std::string target = elsewhere + "/target.txt";
    ASSERT_TRUE(directoryCreate(elsewhere.c_str()));
    ASSERT_TRUE(fileReplace(target.c_str(), "earlier"));
    ASSERT_EQ(symlink(target.c_str(), HostPath("/c/link.txt").value().c_str()), 0);
    const auto draftsIn = [&] {
        std::vector<std::string> drafts = directoryList(elsewhere.c_str()).value();
        std::erase(drafts, "target.txt");
        return drafts;
    };

    for (const char* path : {target.c_str(), "/c/link.txt"}) {
        SCOPED_TRACE(path);
        std::array<int, 2> flushing{};
        ASSERT_EQ(pipe(flushing.data()), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            stallFileFlushes = flushing[1];
            fileReplace(path, "cut short");
            _exit(1);
        }
        close(flushing[1]); // so that a writer that ends before its flush is seen
        char byte = 0;
        const bool stalled = read(flushing[0], &byte, 1) == 1;
        kill(writer, SIGKILL);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        close(flushing[0]);
        ASSERT_TRUE(stalled);
        const std::vector<std::string> left = draftsIn();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with(test::DraftPrefix(writer))) << left[0];

        ASSERT_TRUE(fileReplace(path, path));
        EXPECT_EQ(draftsIn(), std::vector<std::string>());
        EXPECT_EQ(test::ReadTextFile(target), path);
    }
}

// Process numbers are those of a namespace: a process of another one, which shares the directory, cannot tell
// by the number whether the writer of a draft has ended, and must leave it alone. Making a process namespace
// takes a privilege, which an ordinary user holds in a user namespace of its own where the kernel allows one.
TEST(FileSystem, ASweepInAnotherProcessNamespaceLeavesTheFilesOfTheLiving)
{
    ASSERT_TRUE(directoryCreate("/c/d"));
    const std::string temporary = fileCreateTemporary("/c/d", ".zcd");
    ASSERT_FALSE(temporary.empty());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWPID) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
            _exit(2);
        const pid_t sweeper = fork(); // the first process of the new namespace
        if (sweeper == 0) {
            directoryRemoveAbandonedDrafts("/c/d");
            _exit(0);
        }
        int result = 0;
        _exit(sweeper > 0 && waitpid(sweeper, &result, 0) == sweeper && WIFEXITED(result)
                  ? WEXITSTATUS(result)
                  : 3);
    }
    int result = 0;
    ASSERT_EQ(waitpid(child, &result, 0), child);
    ASSERT_TRUE(WIFEXITED(result));
    if (WEXITSTATUS(result) == 2)
        GTEST_SKIP() << "no process namespace can be made here: it takes a privilege, or a user namespace, "
                        "which only a process of one thread can make";
    ASSERT_EQ(WEXITSTATUS(result), 0);
    EXPECT_TRUE(fileExists(temporary.c_str()));
    EXPECT_TRUE(fileRemove(temporary.c_str()));
}

} // namespace
} // namespace zkvora::host
