// Picture bytes from the ERP (advertisements, products, banners) and from the picture cache:
// any bytes decode to a picture within the stated bounds or to none, without a finding.
#include "fuzzinput.h"
#include "picturedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage picture = decodePicture(FuzzInput::bytes(data, size));
    FuzzInput::require(picture.isNull() || (picture.width() <= 2048 && picture.height() <= 2048));
    return 0;
}
