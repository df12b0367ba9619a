#pragma once

#include "connectionfailure.h"
#include "directoryrow.h"

#include <chrono>
#include <functional>
#include <optional>

struct DirectorySettings;

// Reads the distributor's directory row on a thread of its own, so that the login window goes on
// answering (typing, repainting, closing) while a slow, silent or dripping directory server keeps
// it waiting, and gives up when the wall-clock limit has passed; the drivers' own time-outs count
// each read, never the whole. The thread makes, uses and ends its own directory session (a
// database session is used only on the thread that made it). A read given up on is told to end:
// its session is shut down at once, wherever it waits, and its row dropped; the thread is joined
// before the program ends.
class DirectoryLookup
{
public:
    struct Outcome
    {
        std::optional<DirectoryRow> row;
        std::optional<ConnectionFailure> failure; // set when there is no row
    };

    // Waits in an event loop of its own; returns early, as a failure, when `stop` answers true
    // (the program is ending).
    static Outcome read(const DirectorySettings& settings, std::chrono::milliseconds limit,
                        const std::function<bool()>& stop);

    // Joins the reads given up on that have ended, waiting at most `bound` for them; true when
    // none is left. The application object's end does it with a bound of two seconds.
    static bool endAbandonedReads(std::chrono::milliseconds bound);

    // Directory sessions made since the program started, and those open now (a read that was
    // given up on may still hold one).
    static int sessionsMade();
    static int sessionsOpen();
};
