#pragma once

#include <QString>

class Dataset;
class TDM;

// How the client obtains a product's picture from the ERP: the preview procedure notes in the
// user's KRT_B2BUSERS row which file holds the picture, a USER_PROGRAM row tells whether the
// product has a picture at all, and the user's row is then read with the picture in LASTIMAGE
// (VW_B2B_SON_RESIM), so that a preview never copies a picture inside the ERP's database.
namespace PicturePreview {

// Calls ZEP_USERPREVIEW (customer id, user number, product id, picture name, in that order) and
// runs the USER_PROGRAM query for the product; true when the product has a picture record.
bool request(TDM& dm, int customerId, int userNumber, int productId, const QString& pictureName);

// Opens target on the user's row with its picture in LASTIMAGE.
void openUserRow(Dataset& target, int customerId, int userNumber);

} // namespace PicturePreview
