#pragma once

#include <QString>

// Keeps the client's current program file under the backup path ("<program>.dat") before the
// new release is fetched, and puts it back when the update fails.
//
// Where the file system allows it, the backup is a second name (hard link) for the program
// file, so the program path keeps a working client even if the updater is stopped half way
// (power cut, killed); the installer later swaps in the new file with one rename. On a file
// system without hard links, and on Windows (whose running program files cannot be replaced,
// only renamed), the program file is renamed aside, and restore() renames it back.
//
// Like a rename, making the backup fails when a backup file from an earlier update is still
// there; that old backup is left alone and the update goes on.
class BackupMover
{
public:
    enum class Result
    {
        Linked,        // backup made, program file still in place
        Moved,         // backup made by renaming, program path empty until installed or restored
        BackupExists,  // an older backup is in the way; nothing changed
        NoProgramFile, // nothing to back up
        Failed         // the folder refused the change
    };

    BackupMover(const QString& programPath, const QString& backupPath);

    Result moveAside();
    // Undoes what this run did after a failure: a moved program file goes back, and a backup
    // name this run added is removed once the program path holds the file again, so that a
    // failed update leaves the folder as it found it. An older backup is never touched.
    // True when the program path holds a file afterwards.
    bool restore();

    // At the updater's start, before anything else is done: what an earlier update left. A
    // program path without a file while the backup is there (power failed between the two
    // moves) gets the backup back. Where the system keeps no backup between updates (Windows,
    // see ProgramFile::keepsBackupBetweenUpdates) the old release moved aside by the earlier
    // update goes now: until this start it was the way back to that release, and from now on
    // its name is needed for the program this update moves aside.
    void settleEarlierUpdate();

    Result result() const { return m_result; }

private:
    QString m_programPath;
    QString m_backupPath;
    Result m_result = Result::Failed;
};
