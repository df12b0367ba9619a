/*
 * Ends running copies of one program file by comparing its resolved path with each listed process,
 * over several passes.
 */
#include "processcloser.h"

#include "processtable.h"

bool ProcessCloser::matches(const QString& executablePath, const QString& resolvedProgramPath)
{
    return !resolvedProgramPath.isEmpty() && ProcessTable::samePath(executablePath, resolvedProgramPath);
}

int ProcessCloser::closeRunningCopies(const QString& programPath, int passes) const
{
    // Resolved once: the file keeps its place while the copies are closed.
    const QString program = ProcessTable::resolvedPath(programPath);
    if (program.isEmpty())
        return 0;
    int terminated = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const ProcessTable::Entry& process : ProcessTable::processesOfThisUser()) {
            // The list is read afresh in each pass, which also catches copies started meanwhile;
            // one slow to vanish can be counted twice.
            if (matches(process.executablePath, program) && ProcessTable::terminate(process.pid))
                ++terminated;
        }
    }
    return terminated;
}
