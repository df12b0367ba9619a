// The functions of the MySQL client library (libmariadb) the directory driver calls, forwarded to
// the library loaded when the first directory session opens, on the thread that reads the
// directory: the library and the TLS libraries it brings (libssl, libcrypto) stay off the way of
// the login window. Each one is declared by the library's header: a forwarder that does not
// match its declaration does not compile.
#include "delayedlibrary.h"

#include <mysql.h>

namespace {

// The one library object that every forwarder below passes on, so all of them resolve against the
// same libmariadb.
DelayedLibrary mariadb("libmariadb.so.3", "Dizin sunucusu bağlantısı");

} // namespace

extern "C" {

// The driver asks this after a result without columns and before moving to the next one, as the
// count belongs to the current result.
my_ulonglong STDCALL mysql_affected_rows(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_affected_rows, mysql);
}

// In each _cont function, status is what waitFor() saw happen (readable, writable, timed out), not
// the value returned before. A return of 0 means the call is finished, and only then does ret hold
// its answer.
int STDCALL mysql_autocommit_cont(my_bool* ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_autocommit_cont, ret, mysql, status);
}

// Each _start function returns the events to wait for; 0 means it finished at once and its _cont
// is not called.
int STDCALL mysql_autocommit_start(my_bool* ret, MYSQL* mysql, my_bool auto_mode)
{
    B2B_DELAYED_CALL(mariadb, mysql_autocommit_start, ret, mysql, auto_mode);
}

// The blocking close, which drop() uses after shutting the socket down; an orderly close() takes
// the _start and _cont pair.
void STDCALL mysql_close(MYSQL* sock)
{
    B2B_DELAYED_CALL(mariadb, mysql_close, sock);
}

int STDCALL mysql_close_cont(MYSQL* sock, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_close_cont, sock, status);
}

int STDCALL mysql_close_start(MYSQL* sock)
{
    B2B_DELAYED_CALL(mariadb, mysql_close_start, sock);
}

int STDCALL mysql_commit_cont(my_bool* ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_commit_cont, ret, mysql, status);
}

int STDCALL mysql_commit_start(my_bool* ret, MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_commit_start, ret, mysql);
}

// Decides in fail() whether the session is dropped, and tells query() whether a null row was the
// end of the rows or an error.
unsigned int STDCALL mysql_errno(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_errno, mysql);
}

// The text belongs to the session, so the driver copies it into a QString before drop() frees the
// session.
const char* STDCALL mysql_error(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_error, mysql);
}

// The array belongs to the result. The driver's run() copies the entries before freeing the
// metadata, and afterwards uses only their type and character set, not their name pointers.
MYSQL_FIELD* STDCALL mysql_fetch_fields(MYSQL_RES* res)
{
    B2B_DELAYED_CALL(mariadb, mysql_fetch_fields, res);
}

// Holds for the row fetched last, so query() asks again for every row; binary values may contain
// zero bytes and cannot be measured by a terminator.
unsigned long* STDCALL mysql_fetch_lengths(MYSQL_RES* result)
{
    B2B_DELAYED_CALL(mariadb, mysql_fetch_lengths, result);
}

int STDCALL mysql_fetch_row_cont(MYSQL_ROW* ret, MYSQL_RES* result, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_fetch_row_cont, ret, result, status);
}

int STDCALL mysql_fetch_row_start(MYSQL_ROW* ret, MYSQL_RES* result)
{
    B2B_DELAYED_CALL(mariadb, mysql_fetch_row_start, ret, result);
}

// Tells apart the two meanings of a null mysql_use_result(): 0 is a statement without columns,
// anything else a result that could not be read.
unsigned int STDCALL mysql_field_count(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_field_count, mysql);
}

void STDCALL mysql_free_result(MYSQL_RES* result)
{
    B2B_DELAYED_CALL(mariadb, mysql_free_result, result);
}

my_socket STDCALL mysql_get_socket(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_get_socket, mysql);
}

const char* STDCALL mysql_get_ssl_cipher(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_get_ssl_cipher, mysql);
}

// Has a meaning only while the library waits with MYSQL_WAIT_TIMEOUT, and waitFor() asks only
// then.
unsigned int STDCALL mysql_get_timeout_value_ms(const MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_get_timeout_value_ms, mysql);
}

MYSQL* STDCALL mysql_init(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_init, mysql);
}

my_bool STDCALL mysql_more_results(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_more_results, mysql);
}

int STDCALL mysql_next_result_cont(int* ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_next_result_cont, ret, mysql, status);
}

// Writes 0 to ret for another result, -1 for none and a positive number for an error, hence the
// driver's test for error > 0.
int STDCALL mysql_next_result_start(int* ret, MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_next_result_start, ret, mysql);
}

unsigned int STDCALL mysql_num_fields(MYSQL_RES* res)
{
    B2B_DELAYED_CALL(mariadb, mysql_num_fields, res);
}

// What arg must point at depends on the option: an unsigned int for the time-outs, an unsigned
// long for the packet size, a my_bool for the TLS switches, the text itself for names. The
// compiler cannot catch a wrong width through const void*.
int STDCALL mysql_options(MYSQL* mysql, enum mysql_option option, const void* arg)
{
    B2B_DELAYED_CALL(mariadb, mysql_options, mysql, option, arg);
}

int STDCALL mysql_real_connect_cont(MYSQL** ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_real_connect_cont, ret, mysql, status);
}

// Answers through ret with the session, or null on failure. The texts must outlive the whole
// connect, so the driver keeps them in locals until await() returns.
int STDCALL mysql_real_connect_start(MYSQL** ret, MYSQL* mysql, const char* host, const char* user,
                                     const char* passwd, const char* db, unsigned int port,
                                     const char* unix_socket, unsigned long clientflag)
{
    B2B_DELAYED_CALL(mariadb, mysql_real_connect_start, ret, mysql, host, user, passwd, db, port, unix_socket,
                     clientflag);
}

int STDCALL mysql_real_query_cont(int* ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_real_query_cont, ret, mysql, status);
}

// The length counts bytes, not characters: the driver passes the size of the UTF-8 text, in which
// "ş" takes two.
int STDCALL mysql_real_query_start(int* ret, MYSQL* mysql, const char* q, unsigned long length)
{
    B2B_DELAYED_CALL(mariadb, mysql_real_query_start, ret, mysql, q, length);
}

int STDCALL mysql_rollback_cont(my_bool* ret, MYSQL* mysql, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_rollback_cont, ret, mysql, status);
}

int STDCALL mysql_rollback_start(my_bool* ret, MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_rollback_start, ret, mysql);
}

// The driver's mysql_library_init() arrives here, because mysql.h defines that name as a macro for
// this function.
int STDCALL mysql_server_init(int argc, char** argv, char** groups)
{
    B2B_DELAYED_CALL(mariadb, mysql_server_init, argc, argv, groups);
}

unsigned long long STDCALL mysql_stmt_affected_rows(MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_affected_rows, stmt);
}

// The library keeps the addresses of the bound buffers, not their contents; the values must stay
// in place until the execute has finished.
my_bool STDCALL mysql_stmt_bind_param(MYSQL_STMT* stmt, MYSQL_BIND* bnd)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_bind_param, stmt, bnd);
}

my_bool STDCALL mysql_stmt_bind_result(MYSQL_STMT* stmt, MYSQL_BIND* bnd)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_bind_result, stmt, bnd);
}

// Still owed after drop(): mysql_close() detaches the session's statements but does not free them.
my_bool STDCALL mysql_stmt_close(MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_close, stmt);
}

unsigned int STDCALL mysql_stmt_errno(MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_errno, stmt);
}

const char* STDCALL mysql_stmt_error(MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_error, stmt);
}

int STDCALL mysql_stmt_execute_cont(int* ret, MYSQL_STMT* stmt, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_execute_cont, ret, stmt, status);
}

int STDCALL mysql_stmt_execute_start(int* ret, MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_execute_start, ret, stmt);
}

// Copies from the row already fetched, so it has no _start and _cont pair. Columns count from 0;
// for a value of 5 bytes the driver offers a buffer of 6.
int STDCALL mysql_stmt_fetch_column(MYSQL_STMT* stmt, MYSQL_BIND* bind_arg, unsigned int column,
                                    unsigned long offset)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_fetch_column, stmt, bind_arg, column, offset);
}

int STDCALL mysql_stmt_fetch_cont(int* ret, MYSQL_STMT* stmt, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_fetch_cont, ret, stmt, status);
}

// In ret, 1 is an error and MYSQL_NO_DATA the end; the driver lets a truncated row through, since
// it binds no buffers.
int STDCALL mysql_stmt_fetch_start(int* ret, MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_fetch_start, ret, stmt);
}

MYSQL_STMT* STDCALL mysql_stmt_init(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_init, mysql);
}

int STDCALL mysql_stmt_prepare_cont(int* ret, MYSQL_STMT* stmt, int status)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_prepare_cont, ret, stmt, status);
}

int STDCALL mysql_stmt_prepare_start(int* ret, MYSQL_STMT* stmt, const char* query, unsigned long length)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_prepare_start, ret, stmt, query, length);
}

// Null when the statement gives no columns. The metadata is a result of its own, freed apart from
// the statement.
MYSQL_RES* STDCALL mysql_stmt_result_metadata(MYSQL_STMT* stmt)
{
    B2B_DELAYED_CALL(mariadb, mysql_stmt_result_metadata, stmt);
}

// Leaves the rows on the connection to be fetched one by one, so they must be read to the end
// before the session can take another command.
MYSQL_RES* STDCALL mysql_use_result(MYSQL* mysql)
{
    B2B_DELAYED_CALL(mariadb, mysql_use_result, mysql);
}

} // extern "C"
