#include "processtable.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <iterator>
#include <memory>
#include <tlhelp32.h>

namespace {

// The account a process runs as (its token's user), as bytes of its SID.
QByteArray userOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(qsizetype(size), Qt::Uninitialized);
    QByteArray sid;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.constData())->User.Sid;
        sid = QByteArray(static_cast<const char*>(user), qsizetype(GetLengthSid(user)));
    }
    CloseHandle(token);
    return sid;
}

QString executableOf(HANDLE process)
{
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = DWORD(std::size(buffer));
    if (!QueryFullProcessImageNameW(process, 0, buffer, &size))
        return {};
    return QFileInfo(QString::fromWCharArray(buffer, int(size))).absoluteFilePath();
}

DWORD sessionOf(DWORD pid)
{
    DWORD session = DWORD(-1);
    return ProcessIdToSessionId(pid, &session) ? session : DWORD(-1);
}

} // namespace

QList<ProcessTable::Entry> ProcessTable::processesOfThisUser()
{
    const QByteArray ownUser = userOf(GetCurrentProcess());
    const DWORD ownSession = sessionOf(GetCurrentProcessId());
    const qint64 ownPid = QCoreApplication::applicationPid();
    QList<Entry> processes;
    if (ownUser.isEmpty())
        return processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The same account logged on twice (a terminal server, a second desktop session) runs
        // clients of its own there: only this session's are the dealer's to close.
        if (qint64(entry.th32ProcessID) == ownPid || sessionOf(entry.th32ProcessID) != ownSession)
            continue;
        // A process this user may not ask about (another account's, a protected one) is not
        // listed; nor one that has gone meanwhile.
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        if (userOf(process) == ownUser)
            if (const QString path = executableOf(process); !path.isEmpty())
                processes.append({qint64(entry.th32ProcessID), path});
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return processes;
}

QString ProcessTable::resolvedPath(const QString& programPath)
{
    return QFileInfo(programPath).canonicalFilePath();
}

bool ProcessTable::samePath(const QString& first, const QString& second)
{
    return QString::compare(first, second, Qt::CaseInsensitive) == 0;
}

bool ProcessTable::terminate(qint64 pid)
{
    // The unconditional end, as a running client must not keep its old program file busy;
    // Windows frees the file only once the process is gone, so the end is waited for.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool ended = TerminateProcess(process, 0);
    if (ended)
        WaitForSingleObject(process, 5000);
    CloseHandle(process);
    return ended;
}
