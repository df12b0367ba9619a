#pragma once

#include <QString>

class Dataset;
class TDM;

// The signed-in dealer's rows of the message table B2B_ONERI_SIKAYET, selected by the customer id
// and name of the data module's Cari. The distributor answers outside the client by filling in
// CEVAP and setting ISNEW; the client writes ISNEW = 0 with a new message and never changes it.
namespace DealerMessages {

// The widths of the subject and body columns; longer texts are refused before anything is written.
constexpr int SubjectLimit = 200;
constexpr int BodyLimit = 500;
// The width of USERNAME. A title (ADI) holds up to 60 characters: its first 50 stand for the
// dealer in every row written and every selection, which the customer id decides with it.
constexpr int NameLimit = 50;

// Closes the list dataset, binds the dealer and opens it with all of the dealer's messages.
void reloadList(Dataset& list, TDM& dm);

// Writes a new message of the dealer, sent now and without a reply. The body keeps its lines
// separated by CR LF.
void send(TDM& dm, const QString& subject, const QString& body);

// The number of the dealer's replies flagged for an alert (ISNEW = 1), with the data module's
// Oneri_Sikayet_Kontrol.
int flaggedReplyCount(TDM& dm);

} // namespace DealerMessages
