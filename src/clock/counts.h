#pragma once
// The counts of a tournament read from the manager's database (which the clock never writes).

#include <QtGlobal>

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

// Reads the counts through db::ConnectionString. Throws db::DbError when the tournament row is
// missing or has no seats_per_table, a receipt names no table or a table row that does not exist,
// or the database cannot be read.
TournamentCounts ReadTournamentCounts(qint32 tournamentId);

// What a read of a tournament's counts found.
struct CountsRead {
    qint32 tournament = 0;
    std::optional<TournamentCounts> counts;  // none: the read failed
    bool serverUnreachable = false;          // it failed as a server that could not be reached
};

// Reads counts on a thread of its own, which keeps its own connection: a read that waits for the
// server (a connection opening, a server stopped, a host gone) never holds the thread that asked.
// Reads run one after another, in the order asked. The thread reads db::ConnectionString, which
// must not change while a read is asked for or under way.
class CountsReader {
public:
    using Answer = std::function<void(const CountsRead &)>;

    CountsReader() = default;
    // Waits for the read under way; the thread closes its connection before it ends.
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
    struct Asked {
        qint32 tournament;
        Answer answer;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Asked> m_asked;
    bool m_ending = false;
    std::thread m_thread;  // started at the first read
};

}  // namespace pendax
