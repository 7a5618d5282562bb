#pragma once
// Compaction of the embedded database file: the file is copied, compacted, into "new-" plus its
// name in the same folder, the copy is checked, and it takes the file's place in one rename while
// the old file stays reachable under a hard link until the new one has opened, so the database
// never goes missing. The caller has closed its screens; every connection this program keeps is
// closed here and opens again on the new file.
//
// A PostgreSQL server compacts its tables itself (autovacuum): the operation refuses there.

#include <QString>

struct CompactionOutcome {
    bool done = false;
    QString error;  // why it was refused or failed; the database file is as it was
    qint64 sizeBefore = 0;
    qint64 sizeAfter = 0;
};

// Compacts the database of db::ConnectionString; needs access level 3. Refused while another
// connection (another workstation, the clock) has the file open: leaving the write-ahead log,
// which the copy needs, takes the file alone.
CompactionOutcome CompactDatabaseFile();
