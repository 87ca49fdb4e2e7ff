// An import is all or nothing: stopped at any step (as by kill -9) it
// leaves either the base it found or the finished import, and a failed
// write (a full disk) leaves the base, the systems list and the packet as
// they were, with one box.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "base_consistency.h"
#include "intake/packet_intake.h"
#include "msgbase/import_journal.h"
#include "packet_builder.h"
#include "platform/clock.h"
#include "platform/faulty_disk.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "settings/config.h"
#include "settings/language.h"
#include "support/fake_zip.h"
#include "support/scratch_dir.h"
#include "support/scripted_user_port.h"

namespace korvan {
namespace {

using builder::Message;
using builder::Packet;
/// Every file and directory below a directory: relative path -> bytes
/// ("<dir>" for a directory, "-> target" for a link).
using Tree = std::map<std::string, std::string>;

Message msg(std::uint16_t conference, std::string text, std::string to = "ALL") {
    Message m;
    m.conference = conference;
    m.text = std::move(text);
    m.to = std::move(to);
    return m;
}

void readTree(const std::string& dir, const std::string& prefix, const std::string& skip, Tree* tree) {
    DIR* h = ::opendir(dir.c_str());
    if (!h) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(h)) names.emplace_back(e->d_name);
    ::closedir(h);
    for (const std::string& name : names) {
        std::string path = dir + name;
        struct stat st;
        if (name == "." || name == ".." || name == skip || ::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            (*tree)[prefix + name + "/"] = "<dir>";
            readTree(path + "/", prefix + name + "/", "", tree);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t n = ::readlink(path.c_str(), target, sizeof target);
            (*tree)[prefix + name] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else {
            EXPECT_TRUE(readWholeFile(realFileSystem(), path, &(*tree)[prefix + name], nullptr)) << path;
        }
    }
}

/// The files that differ between two trees, for the failure message.
std::string differences(const Tree& a, const Tree& b) {
    std::string out;
    for (const auto& [name, data] : a)
        if (!b.count(name) || b.at(name) != data) out += " " + name;
    for (const auto& [name, data] : b)
        if (!a.count(name)) out += " +" + name;
    return out;
}

// The steps that change files: a kill before any of them is a state the
// disk can be left in.
const std::vector<FileStep> kChangingSteps = {FileStep::Write,  FileStep::Truncate, FileStep::Sync,
                                              FileStep::Rename, FileStep::Link,     FileStep::Remove,
                                              FileStep::MakeDir, FileStep::RemoveDir};
const std::vector<FileStep> kEveryStep = {FileStep::Open,    FileStep::Read,      FileStep::Write,   FileStep::Truncate,
                                          FileStep::Sync,    FileStep::Rename,    FileStep::Link,    FileStep::Remove,
                                          FileStep::MakeDir, FileStep::RemoveDir, FileStep::ListDir, FileStep::Stat};

struct Scenario {
    const char* name;
    std::vector<Packet> before;  ///< imported first, a day earlier
    Packet packet;
    long maxPerArea = 0;
    bool markRead = true;
};

// A message with a HEADERS.DAT section: the side files of its area are
// then part of every state the base can be left in.
Message withHeader(Message m) {
    m.headerLines = {"Subject: A subject longer than twenty-five for " + m.text, "Message-ID: <" + m.text + "@b>"};
    return m;
}

Packet packetOf(std::vector<std::pair<std::string, std::string>> conferences, std::vector<Message> messages) {
    Packet p;
    p.bbsIdLine = "0,MYBBS";
    p.userName = "Joe User";
    for (auto& [number, name] : conferences) p.conferences.push_back({number, name});
    p.messages = std::move(messages);
    return p;
}

std::vector<Scenario> scenarios() {
    Packet first = packetOf({{"1", "Alpha"}, {"2", "Beta"}, {"3", "Gamma"}},
                            {withHeader(msg(1, "a1")), msg(2, "b1", "JOE USER"), withHeader(msg(3, "c1")), msg(1, "a2"),
                             withHeader(msg(1, "a3"))});
    // Gamma is renumbered, Alpha passes its limit, a new conference comes.
    Packet second = packetOf({{"1", "Alpha"}, {"2", "Beta"}, {"5", "Gamma"}, {"7", "New"}},
                             {withHeader(msg(1, "a4")), msg(2, "b2", "JOE USER"), msg(5, "c2"), msg(1, "a5"),
                              withHeader(msg(7, "n1"))});
    return {
        {"a new board", {}, first},
        {"a board joined under a limit, renumbered and marked read", {first}, second, 3, false},
    };
}

class ImportTransactionTest : public ::testing::Test {
protected:
    void SetUp() override { setLanguage(kEnglish); }
    void TearDown() override { disk_.reset(); }

    /// Counts the steps of `kinds`; stops the program before step
    /// `stopAt`, or fails every write from the `failFrom`th on as a full
    /// disk does (0: neither).
    void arm(long stopAt, long failFrom, const std::vector<FileStep>& kinds = kChangingSteps) {
        disk_.reset();
        disk_.countOnly(kinds);
        if (stopAt > 0)
            disk_.onStep([stopAt](const FaultyFileSystem::Step& s) {
                if (s.index == stopAt) ::_exit(0);
            });
        if (failFrom > 0) {
            long writes = 0;
            disk_.failWhen([=](const FaultyFileSystem::Step& s) mutable {
                return s.kind == FileStep::Write && ++writes >= failFrom;
            });
        }
    }

    /// Lays down the scenario's starting point and returns the tree of it.
    Tree prepare(const Scenario& s) {
        // Nothing of an earlier scenario: its board knows the packets it took.
        plant(Tree{});
        cfg_ = defaultConfig(dir_.path());
        cfg_.MsgBasePath = dir_.path() + "base/";
        EXPECT_TRUE(makeDirectory(realFileSystem(), dir_.file("base"), nullptr));
        clock_.setLocal(2026, 12, 15);
        for (const Packet& p : s.before) {
            zip_.put(dir_.file("OLD.QWK"), filesOf(p));
            EXPECT_TRUE(open(dir_.file("OLD.QWK")).complete);
        }
        removeIfPresent(realFileSystem(), dir_.file("OLD.QWK"));
        cfg_.MaxMsgsPerArea = static_cast<std::uint16_t>(s.maxPerArea);
        cfg_.MarkRead = s.markRead ? 1 : 0;
        clock_.setLocal(2026, 12, 16);
        zip_.put(packet_, filesOf(s.packet));
        return tree();
    }
    /// Lays the scenario down and imports its packet once, counting the
    /// steps (steps, writes), and checks the result: complete, holding
    /// together, the packet flagged. Returns the tree after it; `before`
    /// gets the tree before.
    Tree importCounting(const Scenario& s, Tree* before, const std::vector<FileStep>& kinds = kChangingSteps) {
        *before = prepare(s);
        arm(0, 0, kinds);
        EXPECT_TRUE(open(packet_).complete);
        steps = disk_.steps();
        writes = disk_.steps(FileStep::Write);
        cleanLog = disk_.log();
        cleanTexts = port_.texts();
        disk_.reset();
        EXPECT_EQ(problems(), std::vector<std::string>{});
        EXPECT_NE(zip_.at(packet_).count("KORVAN.FLG"), 0u);
        return tree();
    }
    static testing::FakeZip::Files filesOf(const Packet& p) {
        testing::FakeZip::Files f = p.files;
        f["CONTROL.DAT"] = builder::controlDat(p);
        f["MESSAGES.DAT"] = builder::messagesDat(p.messages);
        return f;
    }
    IntakeResult open(const std::string& path) {
        port_ = testing::ScriptedUserPort();
        port_.setRunner([this](const ProcessSpec& job) { return zip_.run(job); });
        PacketIntake intake(port_, cfg_, clock_, dir_.file("SYSTEMS.INF"), disk_);
        return intake.openNamedPacket(path);
    }
    /// Everything in the working directory; the scratch directory only
    /// when asked for (a killed run leaves it, the next one empties it).
    Tree tree(bool withScratch = false) {
        Tree t;
        readTree(dir_.path(), "", withScratch ? "" : "$$$TMP", &t);
        return t;
    }
    void plant(const Tree& t) {
        std::vector<DirEntry> all;
        ASSERT_TRUE(listDirectory(realFileSystem(), dir_.path(), "*", &all, nullptr));
        for (const DirEntry& e : all) ASSERT_TRUE(removeTree(realFileSystem(), dir_.file(e.name), nullptr));
        for (const auto& [name, data] : t) {
            if (data == "<dir>") ASSERT_TRUE(makeDirectories(realFileSystem(), dir_.file(name), nullptr));
            else dir_.write(name, data);
        }
    }
    std::vector<std::string> problems() {
        if (!directoryExists(realFileSystem(), dir_.file("base/MYBBS"))) return {};
        return builder::baseProblems(dir_.file("base/MYBBS"));
    }

    // In memory where there is a tmpfs: these tests import hundreds of
    // times, and syncing to a disk would make them slow.
    testing::ScratchDir dir_{::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"};
    testing::WorkingDirectory cwd_{dir_.path()};
    testing::ScriptedUserPort port_;
    TConfigRec cfg_;
    FixedClock clock_;
    testing::FakeZip zip_;
    std::string packet_ = dir_.file("MYBBS.QWK");
    FaultyFileSystem disk_;
    /// What the last importCounting counted: its steps, its writes, the
    /// steps by name, and what it said.
    long steps = 0;
    long writes = 0;
    std::vector<std::string> cleanLog;
    std::vector<std::string> cleanTexts;
};

TEST_F(ImportTransactionTest, AnImportStoppedAtAnyStepLeavesTheBaseBeforeOrAfterAndAgainGivesNoDuplicates) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        Tree before;
        Tree after = importCounting(s, &before);
        long total = steps;
        ASSERT_FALSE(HasFailure());
        std::string packetName = baseName(packet_);

        int seenBefore = 0, seenAfter = 0;
        for (long k = 1; k <= total; ++k) {
            SCOPED_TRACE("stopped before step " + std::to_string(k) + " of " + std::to_string(total));
            plant(before);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                arm(k, 0);
                open(packet_);
                ::_exit(3);  // the step was never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

            // What the next start does first.
            (void)recoverImports(cfg_.MsgBasePath, "SYSTEMS.INF", realFileSystem());
            Tree now = tree();
            // A new board's directory made but still empty holds nothing
            // and is listed nowhere: as good as not there.
            auto inBoard = now.upper_bound("base/MYBBS/");
            if (!before.count("base/MYBBS/") && now.count("base/MYBBS/") &&
                (inBoard == now.end() || inBoard->first.rfind("base/MYBBS/", 0) != 0))
                now.erase("base/MYBBS/");
            EXPECT_EQ(problems(), std::vector<std::string>{});
            // Stopped after the commit, before the flagged packet was put
            // in place: the import is whole and the packet as it came; the
            // board knows it by its fingerprint.
            Tree unflagged = after;
            unflagged[packetName] = before.at(packetName);
            bool asBefore = now == before, asAfter = now == after, imported = now == unflagged;
            EXPECT_TRUE(asBefore || asAfter || imported)
                << "differs from before in" << differences(now, before) << ", from after in"
                << differences(now, after);
            seenBefore += asBefore;
            seenAfter += asAfter || imported;
            // Again: the whole import once, whatever the first one got to;
            // a packet imported already is asked about.
            IntakeResult again = open(packet_);
            if (imported) {
                EXPECT_FALSE(again.imported);
                EXPECT_EQ(port_.texts(), std::vector<std::string>{"QWK packet already imported.\nProceed?"});
                EXPECT_EQ(tree(), unflagged) << differences(tree(), unflagged);
            } else {
                EXPECT_EQ(tree(), after) << differences(tree(), after);
            }
            if (HasFailure()) return;
        }
        // Both outcomes were met: the commit lies between the first and the last step.
        EXPECT_GT(seenBefore, 0);
        EXPECT_GT(seenAfter, 0);
    }
}

TEST_F(ImportTransactionTest, AFullDiskAtAnyWriteLeavesEverythingAsBeforeWithOneBox) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        Tree before;
        importCounting(s, &before);
        long total = writes;
        ASSERT_FALSE(HasFailure());
        for (long n = 1; n <= total; ++n) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(total) + " failed");
            plant(before);
            arm(0, n);
            IntakeResult r = open(packet_);
            disk_.reset();
            // A write of flagging that fails loses no mail: the import
            // stands, the packet stays as it came, and the box says so.
            std::string box = port_.texts().empty() ? "" : port_.texts()[0];
            if (box.rfind("Could not mark", 0) == 0) {
                EXPECT_TRUE(r.complete);
                EXPECT_EQ(port_.texts().size(), 2u) << ::testing::PrintToString(port_.texts());
                EXPECT_EQ(problems(), std::vector<std::string>{});
                EXPECT_EQ(tree(true).at(baseName(packet_)), before.at(baseName(packet_)));
                EXPECT_EQ(tree(true).count("$$$TMP/"), 0u);
                continue;
            }
            EXPECT_FALSE(r.complete);
            EXPECT_FALSE(r.imported);
            // An archiver shows its own reason on the screen; every other
            // box names the file and the reason.
            ASSERT_EQ(port_.texts().size(), 1u) << ::testing::PrintToString(port_.texts());
            if (box.rfind("Error uncompressing", 0) != 0) {
                EXPECT_NE(port_.texts()[0].find(std::strerror(ENOSPC)), std::string::npos) << port_.texts()[0];
            }
            // No scratch or temporary file left, the packet not flagged.
            EXPECT_EQ(tree(true), before) << differences(tree(true), before);
            if (HasFailure()) return;
        }
    }
}

// Each step of an import that changes a file failing alone in turn (a
// write, a flush, a rename, a link, a removal, a directory made or
// removed): either nothing changed at all, with one box that names the
// file and the reason, or the step's failure did no harm and the import
// is whole. A failed removal of scratch may leave scratch.
TEST_F(ImportTransactionTest, EveryChangingStepFailingAloneLeavesAllAsBeforeWithOneBoxOrTheImportWhole) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        Tree before;
        Tree after = importCounting(s, &before, kChangingSteps);
        ASSERT_FALSE(HasFailure());
        const std::vector<std::string> log = cleanLog;
        const std::vector<std::string> texts = cleanTexts;
        for (std::size_t k = 1; k <= log.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(log.size()) + " failed: " + log[k - 1]);
            plant(before);
            arm(0, 0, kChangingSteps);
            disk_.failStep(static_cast<long>(k), EIO);
            IntakeResult r = open(packet_);
            EXPECT_EQ(disk_.failures(), 1);
            disk_.reset();
            bool removal = log[k - 1].rfind("Remove", 0) == 0;
            std::string box = port_.texts().empty() ? "" : port_.texts()[0];
            Tree whole = tree();
            // A set-aside directory whose removal failed holds no journal:
            // the next start removes it.
            if (removal && !whole.count("base/MYBBS/$IMPORT$/JOURNAL"))
                for (auto it = whole.lower_bound("base/MYBBS/$IMPORT$/");
                     it != whole.end() && it->first.rfind("base/MYBBS/$IMPORT$/", 0) == 0;)
                    it = whole.erase(it);
            if (r.complete && box.rfind("Could not mark", 0) != 0) {
                // A step that fails without harm to the import may say so.
                std::vector<std::string> said = port_.texts();
                if (said.size() == texts.size() + 1 && said[0].find(std::strerror(EIO)) != std::string::npos)
                    said.erase(said.begin());
                EXPECT_EQ(said, texts);
                EXPECT_EQ(whole, after) << differences(whole, after);
                std::vector<std::string> found = problems();
                if (removal) std::erase(found, std::string("an import not finished"));
                EXPECT_EQ(found, std::vector<std::string>{});
            } else if (r.complete) {
                // The import stands; the packet stays as it came.
                EXPECT_EQ(problems(), std::vector<std::string>{});
                EXPECT_EQ(tree().at(baseName(packet_)), before.at(baseName(packet_)));
            } else {
                EXPECT_EQ(port_.texts().size(), 1u) << ::testing::PrintToString(port_.texts());
                if (box.rfind("Error uncompressing", 0) != 0) {
                    EXPECT_NE(box.find(std::strerror(EIO)), std::string::npos) << box;
                }
                Tree now = tree(!removal);
                EXPECT_EQ(now, before) << differences(now, before);
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace korvan
