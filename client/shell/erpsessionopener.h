#pragma once

class Connection;

// Opens the ERP session of the bootstrap on a thread of its own, while the login window goes on
// answering, and waits for it. The ODBC drivers bound the login by their login time-out (a silent
// server ends in HYT00 after it), so the wait has no limit of its own: the session is the data
// module's and cannot be left to a thread that outlives the wait. Nothing else uses the session
// while it opens: sign-in waits for the bootstrap, and the main window's timers ask isOpening().
class ErpSessionOpener
{
public:
    // Rethrows the driver's error on the calling thread.
    static void open(Connection& erp);
    static bool isOpening();
};
