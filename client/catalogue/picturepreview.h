#pragma once

#include <QString>

class Dataset;
class TDM;

// How the client obtains a product's picture from the ERP: the preview procedure puts the
// picture into LASTIMAGE of the user's KRT_B2BUSERS row, a USER_PROGRAM row tells whether the
// product has a picture at all, and the user's row is then read like any other.
namespace PicturePreview {

// Calls ZEP_USERPREVIEW (customer id, user number, product id, picture name, in that order) and
// runs the USER_PROGRAM query for the product; true when the product has a picture record.
bool request(TDM& dm, int customerId, int userNumber, int productId, const QString& pictureName);

// Opens target on the user's KRT_B2BUSERS row, whose LASTIMAGE holds the picture.
void openUserRow(Dataset& target, int customerId, int userNumber);

} // namespace PicturePreview
