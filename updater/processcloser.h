#pragma once

#include <QString>

// Ends the running copies of the client before its program file is replaced: only those
// started from this installation's program file, and only the dealer's own. Another
// installation of the client on the same computer, and the sessions of other users of a
// shared or terminal-server computer, go on running.
class ProcessCloser
{
public:
    static constexpr int defaultPasses = 101;

    // True when a process running the executable path is a copy of the program at programPath:
    // the same file, as the process table names it (links resolved; a copy whose file was
    // replaced meanwhile still names its path).
    static bool matches(const QString& executablePath, const QString& resolvedProgramPath);

    // Walks the user's processes `passes` times and terminates each copy; a copy that cannot
    // be terminated is passed over and the next pass tries again. Returns the number of
    // terminations sent.
    int closeRunningCopies(const QString& programPath, int passes = defaultPasses) const;
};
