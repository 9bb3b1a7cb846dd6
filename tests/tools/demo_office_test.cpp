// drav-admin demo, run as the separate program it is: the invented office a
// newcomer starts on. Two folders made at the same clock are the same byte
// for byte, the folder passes the check, a folder that already holds tables
// is left alone, and the office holds what the board, the registers and the
// start-up lists should show: both lamps red at the clock's time, suspended
// runs, scheduled runs ahead, one overdue invoice among paid ones.
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "invoicing/InvoiceRules.h"
#include "runs/Run.h"
#include "runs/RunRules.h"
#include "tests/support/TempDir.h"
#include "util/Clock.h"
#include "util/Date.h"
#include "util/Paths.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace drav::test {
namespace {

namespace fs = std::filesystem;

// A Thursday morning.
constexpr const char* kClock = "2026-03-05 10:40";
const Date kToday = Date::fromYmd(2026, 3, 5);
constexpr int kNow = 10 * 60 + 40;

// Runs drav-admin with the arguments; its exit code (-1 when it did not
// exit), standard output and error together in *out.
int admin(const std::string& args, std::string* out = nullptr) {
    FILE* p = ::popen((std::string(DRAV_ADMIN) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string s;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) s.append(buf.data(), n);
    const int status = ::pclose(p);
    if (out) *out = s;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string makeDemo(const std::string& dir, const char* clock = kClock) {
    return "demo " + dir + " --clock \"" + clock + "\"";
}

// Every file of the folder by name, with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = readFile(e.path().string());
    return out;
}

// Opens the folder's tables as a station does: the folder current, a
// private instance folder, two-digit years.
class OnFolder {
public:
    explicit OnFolder(const std::string& dir) : m_chdir(dir), m_savedInstance(instanceFolder()) {
        setInstanceFolder(m_work.path() + "/");
        setDateFormat(DateFormat::TwoDigitYear);
    }
    ~OnFolder() {
        data::closeAll();
        setInstanceFolder(m_savedInstance);
        setDateFormat(DateFormat::FourDigitYear);
    }

private:
    ScopedChdir m_chdir;
    TempDir m_work;
    std::string m_savedInstance;
};

// The live records of a table in record order.
int liveRecords(const char* table) {
    data::ScopedTable t(table);
    int n = 0;
    for (t->goTop(); !t->eof(); t->skip()) ++n;
    return n;
}

class DemoOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = std::make_unique<TempDir>();
        s_code[0] = admin(makeDemo(s_root->file("a")), &s_output);
        s_code[1] = admin(makeDemo(s_root->file("b")));
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override {
        ASSERT_EQ(s_code[0], 0) << s_output;
        ASSERT_EQ(s_code[1], 0);
    }

    static std::string folder() { return s_root->file("a"); }

    static std::unique_ptr<TempDir> s_root;
    static std::array<int, 2> s_code;
    static std::string s_output;
};

std::unique_ptr<TempDir> DemoOffice::s_root;
std::array<int, 2> DemoOffice::s_code;
std::string DemoOffice::s_output;

TEST_F(DemoOffice, IsTheSameEveryTimeAndPassesTheCheck) {
    const auto a = folderBytes(folder()), b = folderBytes(s_root->file("b"));
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between two makes";
    }
    for (const char* file :
         {"CLIENTI.DBF", "CORSE.DBF", "CORSE.DBT", "FATTURE.DBF", "SOSPESI.NTX", "DRAV.CFG"})
        EXPECT_TRUE(a.count(file)) << file;

    std::string problems;
    EXPECT_EQ(admin("check " + folder(), &problems), 0) << problems;
}

TEST_F(DemoOffice, LeavesAFolderThatHoldsTablesAlone) {
    // The office itself, and a folder the program has started on once.
    TempDir started;
    ASSERT_EQ(admin("init " + started.path()), 0);
    for (const std::string& dir : {folder(), started.path()}) {
        const auto before = folderBytes(dir);
        std::string said;
        EXPECT_EQ(admin(makeDemo(dir), &said), 1) << dir;
        EXPECT_NE(said.find("contiene gi\xC3\xA0 degli archivi"), std::string::npos) << said;
        EXPECT_TRUE(folderBytes(dir) == before) << dir << " was changed";
    }
}

TEST_F(DemoOffice, HoldsTheRegisters) {
    OnFolder on(folder());
    EXPECT_EQ(liveRecords("CLIENTI"), 40);
    EXPECT_EQ(liveRecords("DESTINAT"), 30) << "every run goes to a filed recipient";
    EXPECT_EQ(liveRecords("PONY"), 8);
    EXPECT_GT(liveRecords("ATTIVITA"), 5);

    // Every courier has taken advances.
    std::set<std::string> paid;
    {
        data::ScopedTable acconti("ACCONTI");
        for (acconti->goTop(); !acconti->eof(); acconti->skip()) paid.insert(acconti->text("PONY"));
    }
    EXPECT_EQ(paid.size(), 8u);

    // Ticket books: some nearly used up, a gift among them, and every
    // book's count within its size.
    int nearlyUsedUp = 0, gifts = 0;
    data::ScopedTable abbonam("ABBONAM");
    for (abbonam->goTop(); !abbonam->eof(); abbonam->skip()) {
        const double left = abbonam->number("RESIDUI"), size = abbonam->number("TAGLIANDI");
        EXPECT_GE(left, 0);
        EXPECT_LE(left, size);
        if (left > 0 && left <= 3) ++nearlyUsedUp;
        if (abbonam->logical("OMAGGIO")) ++gifts;
    }
    EXPECT_GE(nearlyUsedUp, 3);
    EXPECT_GE(gifts, 1);
}

TEST_F(DemoOffice, HoldsRunsOfEveryKind) {
    OnFolder on(folder());
    std::set<int> pastDays;
    int cash = 0, tickets = 0, notes = 0, suspended = 0, undeliveredPast = 0, future = 0;
    int todayDelivered = 0, todayLater = 0, scheduledNotAhead = 0;
    data::ScopedTable corse("CORSE");
    for (corse->goTop(); !corse->eof(); corse->skip()) {
        const runs::Run r = runs::readRun(*corse);
        if (r.numero == 0) {
            ++future;
            if (!(r.data > kToday)) ++scheduledNotAhead;
            continue;
        }
        (r.contanti ? cash : tickets)++;
        if (!isBlank(r.notmitt) || !isBlank(r.notdest)) ++notes;
        if (r.sospeso) ++suspended;
        if (r.data < kToday) {
            pastDays.insert(kToday - r.data);
            if (!r.consegnata && !r.sospeso) ++undeliveredPast;
        } else if (r.data == kToday) {
            if (r.consegnata) ++todayDelivered;
            if (runs::minutesOf(r.ora) > kNow) ++todayLater;
        }
    }
    EXPECT_GE(pastDays.size(), 40u);
    EXPECT_LE(*pastDays.rbegin(), 60);
    EXPECT_GT(tickets, 300);
    EXPECT_GT(cash, 50);
    EXPECT_GT(notes, 20);
    EXPECT_GE(suspended, 2);
    EXPECT_EQ(undeliveredPast, 0) << "the runs of the past days were delivered";
    EXPECT_GE(todayDelivered, 3);
    EXPECT_GE(todayLater, 2) << "runs booked for later today";
    EXPECT_GT(future, 5);
    EXPECT_EQ(scheduledNotAhead, 0) << "scheduled runs lie in the coming days";

    // At the clock's time both lamps of the board are red, and an hour
    // before the run that waits for a courier did not wait long enough yet.
    EXPECT_EQ(runs::allarmi(kToday, kNow), (runs::Lamps{true, true}));
    EXPECT_FALSE(runs::allarmi(kToday, kNow - 60).nonAssegnate);
}

TEST_F(DemoOffice, HoldsOneOverdueInvoiceAmongPaidOnes) {
    OnFolder on(folder());
    int overdue = 0, paid = 0, notYetDue = 0, invoices = 0;
    Date previous;
    data::ScopedTable fatture("FATTURE");
    data::ordAdd("FATTURE");
    for (fatture->goTop(); !fatture->eof(); fatture->skip()) {
        ++invoices;
        const Date data = fatture->date("DATA");
        EXPECT_FALSE(data < previous) << "the register's dates never go backwards";
        previous = data;
        const bool saldata = fatture->logical("SALDATA");
        const Date due = invoicing::scadenza(data, fatture->text("PAGAMENTO"));
        if (saldata)
            ++paid;
        else if (due <= kToday)
            ++overdue;
        else
            ++notYetDue;
    }
    EXPECT_GT(invoices, 20);
    EXPECT_EQ(overdue, 1);
    EXPECT_GT(paid, 5);
    EXPECT_GT(notYetDue, 0);
}

bool emptyOrMissing(const std::string& dir) {
    return !fs::exists(dir) || fs::is_empty(dir);
}

// A make killed at any moment leaves the target folder as it was; the next
// make then fills it. Killed late enough, the office is whole and sound.
TEST_F(DemoOffice, AMakeKilledMidwayLeavesTheFolderAsItWas) {
    TempDir root;
    int whole = 0;
    for (int delayMs : {50, 400, 1200, 2500, 20000}) {
        SCOPED_TRACE(delayMs);
        const std::string dir = root.file("ufficio" + std::to_string(delayMs));
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            (void)std::freopen("/dev/null", "w", stderr);
            ::execl(DRAV_ADMIN, DRAV_ADMIN, "demo", dir.c_str(), "--clock", kClock,
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        for (int waited = 0; waited < delayMs; waited += 10) {
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            ::usleep(10000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        if (emptyOrMissing(dir)) {
            std::string said;
            EXPECT_EQ(admin(makeDemo(dir), &said), 0) << said;
        } else {
            ++whole;
        }
        std::string problems;
        EXPECT_EQ(admin("check " + dir, &problems), 0) << problems;
        OnFolder on(dir);
        EXPECT_EQ(liveRecords("CLIENTI"), 40);
        EXPECT_EQ(liveRecords("PONY"), 8);
    }
    EXPECT_GE(whole, 1) << "the make given time finished by itself";
}

// Today's runs are laid out around whatever clock the office is made at.
TEST_F(DemoOffice, LaysTodayOutAroundItsClock) {
    TempDir other;
    const std::string dir = other.file("sera");
    ASSERT_EQ(admin(makeDemo(dir, "2026-11-20 17:55")), 0);
    OnFolder on(dir);
    EXPECT_EQ(runs::allarmi(Date::fromYmd(2026, 11, 20), 17 * 60 + 55), (runs::Lamps{true, true}));
}

}  // namespace
}  // namespace drav::test
