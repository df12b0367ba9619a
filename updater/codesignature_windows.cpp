#include "codesignature.h"

#include "certificatefingerprint.h"
#include "nativepath_windows.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace {

QString code(LONG status)
{
    return QStringLiteral("0x%1").arg(quint32(status), 8, 16, QLatin1Char('0'));
}

// The file's signature as the system judges it: the signature over the file's bytes (the image
// hash), the signer's signature, and the signer's chain to a trusted root. No window is ever
// shown, and revocation is not asked of the network: a dealer's PC behind a proxy would wait
// for it, and the certificate is pinned below in any case.
LONG systemVerdict(HANDLE file, const std::wstring& path)
{
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const auto noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust(noWindow, &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noWindow, &action, &data);
    return status;
}

// The certificate (DER) of the signature's one signer, found by the issuer and serial number
// the signature names among the certificates it carries; empty when there is none or several.
QByteArray signerCertificate(const std::wstring& path)
{
    DWORD encoding = 0;
    DWORD contentType = 0;
    DWORD formatType = 0;
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &store,
                          &message, nullptr))
        return {};
    QByteArray der;
    DWORD signers = 0;
    DWORD size = sizeof signers;
    if (CryptMsgGetParam(message, CMSG_SIGNER_COUNT_PARAM, 0, &signers, &size) && signers == 1) {
        size = 0;
        CryptMsgGetParam(message, CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size);
        QByteArray info(qsizetype(size), Qt::Uninitialized);
        if (size && CryptMsgGetParam(message, CMSG_SIGNER_CERT_INFO_PARAM, 0, info.data(), &size)) {
            if (PCCERT_CONTEXT certificate =
                    CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                               CERT_FIND_SUBJECT_CERT, info.constData(), nullptr)) {
                der = QByteArray(reinterpret_cast<const char*>(certificate->pbCertEncoded),
                                 qsizetype(certificate->cbCertEncoded));
                CertFreeCertificateContext(certificate);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return der;
}

} // namespace

bool CodeSignature::isChecked()
{
    return true;
}

CodeSignature::Result CodeSignature::verify(const QString& file, const QList<QByteArray>& acceptedSigners)
{
    const std::wstring path = nativePath(file);
    // Held open against writers while both checks read the file, so that both judge the same bytes.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {Verdict::Unreadable, code(LONG(GetLastError()))};
    const LONG status = systemVerdict(handle, path);
    const QByteArray signer = signerCertificate(path);
    CloseHandle(handle);

    switch (status) {
    case ERROR_SUCCESS:
    // The chain ends at a root this PC does not trust (a certificate of the distributor's own
    // authority; Wine, which trusts only the host's roots) or cannot be built. The file's bytes
    // and the signer's signature passed before the chain was judged, and the signer is pinned
    // below by its fingerprint: that, not an authority, is what names the distributor.
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
        break;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
        return {Verdict::Unsigned, code(status)};
    case TRUST_E_BAD_DIGEST:
    case TRUST_E_CERT_SIGNATURE:
    case CRYPT_E_HASH_VALUE:
    case NTE_BAD_SIGNATURE:
        return {Verdict::Altered, code(status)};
    default:
        // Revoked, expired without a time stamp, explicitly distrusted, not for code signing:
        // verdicts the system can make, and the updater follows them.
        return {Verdict::Refused, code(status)};
    }
    if (signer.isEmpty())
        return {Verdict::Unsigned, QStringLiteral("no signer certificate")};
    const QByteArray fingerprint = CertificateFingerprint::ofDer(signer);
    if (!acceptedSigners.contains(fingerprint))
        return {Verdict::OtherSigner, CertificateFingerprint::toText(fingerprint)};
    return {Verdict::Accepted, code(status)};
}
