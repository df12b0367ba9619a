/*
 * Two steps of a preview that share the customer id and user number: request has the ERP procedure
 * run and checks for a picture record, and openUserRow then reads the row for the same pair.
 */
#include "picturepreview.h"

#include "tdm.h"

namespace PicturePreview {

bool request(TDM& dm, int customerId, int userNumber, int productId, const QString& pictureName)
{
    Dataset preview(dm.ErpConnection, QStringLiteral("UserPreview"), Dataset::Kind::Procedure);
    preview.setProcedureName(QStringLiteral("ZEP_USERPREVIEW"));
    // Position 0 is the return value; the four arguments follow in their declared order.
    preview.paramAt(1).setValue(customerId);
    preview.paramAt(2).setValue(userNumber);
    preview.paramAt(3).setValue(productId);
    preview.paramAt(4).setValue(pictureName);
    preview.execProc();

    Dataset& general = *dm.General;
    // dm.General is a shared dataset: its previous query is lost here, and the new result stays
    // open after the return.
    general.close();
    general.setSql(QStringLiteral("SELECT * FROM USER_PROGRAM WHERE RECORDID=:RID AND PARAMETRE=:PAR"));
    general.param(QStringLiteral("RID")).setValue(productId);
    general.param(QStringLiteral("PAR")).setValue(QStringLiteral("1"));
    general.open();
    return !general.isEmpty();
}

void openUserRow(Dataset& target, int customerId, int userNumber)
{
    // Closing first forces a fresh read, since the same user's row can hold another LASTIMAGE
    // after each request.
    target.close();
    target.setCommandText(QStringLiteral(
        "SELECT ID,CARIID,SIRANO,LASTIMAGE FROM VW_B2B_SON_RESIM WHERE CARIID=:ID AND SIRANO=:SN"));
    target.param(QStringLiteral("ID")).setValue(customerId);
    target.param(QStringLiteral("SN")).setValue(userNumber);
    target.open();
}

} // namespace PicturePreview
