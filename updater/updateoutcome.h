#pragma once

#include <QMetaType>
#include <QString>

// How the release check and the download ended. Every failure before stage 2 leaves the
// dealer's programs running; a failure in stage 4 puts the old program back.
enum class UpdateOutcome
{
    Verified,                // the release check passed: the manifest is the distributor's
    Installed,               // the new program file is in place
    KeyMissing,              // no valid public key in Update.ini: nothing is trusted
    InstalledReleaseUnknown, // Update.ini names no installed release to compare with
    AddressInvalid,          // the download address is not an http(s) address
    FolderNotWritable,       // the program file could not be replaced
    SignatureMissing,        // the manifest or its signature could not be fetched or read
    SignatureInvalid,        // the manifest is not signed by the distributor's key
    ManifestInvalid,         // signed, but not a manifest this updater can read
    WrongProgram,            // the manifest is for another program file
    NotNewer,                // the release is not newer than the installed one (a replay)
    TooLarge,                // the release is larger than any release of the client
    DownloadFailed,          // error, non-200 answer, short body
    FileMismatch,            // the downloaded file is not the one the manifest describes
    WriteFailed              // the folder refused the new file
};

Q_DECLARE_METATYPE(UpdateOutcome)

// The Turkish sentence that tells the dealer why the update did not happen.
QString updateFailureText(UpdateOutcome outcome);
