#pragma once

#include "transferresult.h"

#include <QMetaType>
#include <QString>

// How the release check, the download and the installation ended. The release is fetched and
// verified before any program of the dealer is closed, so a failure of the check or of the
// download leaves every program running; a later failure puts the old program back.
enum class UpdateOutcome
{
    Verified,                // the release check passed: the manifest is the distributor's
    Downloaded,              // the new program file is complete and matches the manifest
    Installed,               // the new program file is in place
    KeyMissing,              // no valid public key in Update.ini: nothing is trusted
    InstalledReleaseUnknown, // Update.ini names no installed release to compare with
    CertificateMissing,      // Update.ini names no code-signing certificate where files carry one
    AddressInvalid,          // the download address is not an http(s) address
    FolderNotWritable,       // the program file could not be replaced
    ManifestUnavailable,     // the manifest could not be fetched
    SignatureMissing,        // the signature could not be fetched or read
    SignatureInvalid,        // the manifest is not signed by the distributor's key
    ManifestInvalid,         // signed, but not a manifest this updater can read
    WrongProgram,            // the manifest is for another program file
    NotNewer,                // the release is not newer than the installed one (a replay)
    TooLarge,                // the release is larger than any release of the client
    TimedOut,                // the release server stalled or a stage ran past its deadline
    DownloadFailed,          // error, non-200 answer, short body
    DownloadTooLarge,        // the server sent more than the manifest's size
    FileMismatch,            // the downloaded file is not the one the manifest describes
    CodeSignatureInvalid,    // the file's code signature is missing, broken or another's
    WriteFailed,             // the folder refused the new file
    Cancelled                // the dealer cancelled; the installed program stays as it was
};

Q_DECLARE_METATYPE(UpdateOutcome)

// The Turkish sentence that tells the dealer why the update did not happen; empty where there
// is nothing to tell (a success, the dealer's own cancel).
QString updateFailureText(UpdateOutcome outcome);

// The outcome of a stage whose transfer ended short: a stall or a passed deadline is a time-out,
// the dealer's cancel is a cancel, a full disk is a write failure, anything else is the stage's
// own failure.
UpdateOutcome outcomeOfTransfer(const TransferResult& result, UpdateOutcome stageFailure);
