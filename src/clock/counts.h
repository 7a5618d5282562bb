#pragma once
// The counts of a tournament read from the manager's database (which the clock never writes).

#include "database/database.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace pendax {

struct TournamentCounts {
    int players = 0;  // receipts whose player still sits at the table the receipt names
    int entries = 0;  // "Receipt" rows; cancelled receipts carry another type
    int rebuys = 0;   // a player's rebuy rows one each, the counted ones by their count
    int addons = 0;   // the same of the add-ons
};

// Reads the counts on the connection. Throws db::DbError when the tournament row is missing or
// has no seats_per_table, a receipt names no table or a table row that does not exist, or the
// database cannot be read.
TournamentCounts ReadTournamentCounts(qint32 tournamentId, db::Connection &connection = db::ReadConnection());

// What a read of a tournament's counts found.
struct CountsRead {
    qint32 tournament = 0;
    std::optional<TournamentCounts> counts;  // none: the read failed
    // It failed as a database briefly away: a server that could not be reached, a read past its
    // bound, or a database busy (another connection writing or recovering the SQLite file's log).
    bool databaseAway = false;
};

// How long the clock's reads of the counts may take; tests set it.
struct CountsTiming {
    // A read still under way this long after it began is given up (its session cut), as a server
    // that could not be reached: a server stopped, or a lock it waits behind, never holds the counts.
    int readBoundMilliseconds = 5000;
};
CountsTiming &CountsReadTiming();

// Reads counts on a thread of its own, which keeps its own connection: a read that waits for the
// server (a connection opening, a server stopped, a host gone) never holds the thread that asked.
// Reads run one after another, in the order asked, each within the bound CountsReadTiming gave as
// it was asked for. The thread reads db::ConnectionString, which must not change while a read is
// asked for or under way.
class CountsReader {
public:
    using Answer = std::function<void(const CountsRead &)>;

    CountsReader() = default;
    // Ends the read under way at once, whatever the server does, and waits for its thread, which
    // closes its connection before it ends.
    ~CountsReader();
    CountsReader(const CountsReader &) = delete;
    CountsReader &operator=(const CountsReader &) = delete;

    // Reads the tournament's counts; answer runs on the reader's thread with what was found.
    void read(qint32 tournamentId, Answer answer);
    // Reads them and waits for what was found.
    CountsRead readNow(qint32 tournamentId);
    // Runs on the reader's thread before each read: a test holds the read there. Set it only while
    // no reader runs.
    static std::function<void()> &beforeEachRead();

private:
    using Clock = std::chrono::steady_clock;
    struct Asked {
        qint32 tournament;
        Answer answer;
        std::chrono::milliseconds bound;
    };
    class UnderWay;
    void run();
    CountsRead readCounts(const Asked &asked);
    // Cuts the session of a read still under way at its bound.
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a read asked for, begun or ended, or the reader ending
    std::deque<Asked> m_asked;
    bool m_ending = false;
    db::Connection *m_reading = nullptr;  // the connection of the read under way
    quint64 m_reads = 0;                  // the reads begun so far
    Clock::time_point m_readBound;        // when the read under way is given up
    std::thread m_thread;                 // started at the first read
    std::thread m_watcher;                // started with it
};

}  // namespace pendax
