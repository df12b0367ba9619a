#include "updateoutcome.h"

#include "updatersettings.h"

QString updateFailureText(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::KeyMissing:
        return QStringLiteral("Güncelleştirmenin imzası denetlenemedi, çünkü güncelleme programının ayar "
                              "dosyasında (%1) imza anahtarı tanımlı değil.")
            .arg(UpdaterSettings::fileName());
    case UpdateOutcome::InstalledReleaseUnknown:
        return QStringLiteral("Güncelleme programının ayar dosyasında (%1) kurulu sürüm tanımlı değil, bu "
                              "yüzden yeni sürüm denetlenemedi.")
            .arg(UpdaterSettings::fileName());
    case UpdateOutcome::CertificateMissing:
        return QStringLiteral("Güncelleştirmenin kod imzası denetlenemedi, çünkü güncelleme programının ayar "
                              "dosyasında (%1) kod imzalama sertifikası tanımlı değil.")
            .arg(UpdaterSettings::fileName());
    case UpdateOutcome::AddressInvalid:
        return QStringLiteral("Güncelleştirme adresi geçersiz.");
    case UpdateOutcome::FolderNotWritable:
        return QStringLiteral("Programın bulunduğu klasöre yazılamıyor. B2B uygulamasını yönetici olarak "
                              "çalıştırmanız gerekebilir.");
    case UpdateOutcome::ManifestUnavailable:
        return QStringLiteral("Güncelleştirme bilgisi alınamadı.");
    case UpdateOutcome::SignatureMissing:
        return QStringLiteral("Güncelleştirmenin imza dosyası alınamadı.");
    case UpdateOutcome::SignatureInvalid:
        return QStringLiteral("Güncelleştirmenin imzası geçersiz.");
    case UpdateOutcome::ManifestInvalid:
        return QStringLiteral("Güncelleştirme bilgisi okunamadı.");
    case UpdateOutcome::WrongProgram:
        return QStringLiteral("Sunucudaki güncelleştirme bu program için değil.");
    case UpdateOutcome::NotNewer:
        return QStringLiteral("Sunucudaki sürüm, kurulu sürümden yeni değil; eski bir sürüm kurulmaz.");
    case UpdateOutcome::TooLarge:
        return QStringLiteral("Güncelleştirme dosyası beklenenden çok büyük.");
    case UpdateOutcome::TimedOut:
        return QStringLiteral("Güncelleştirme sunucusu zamanında yanıt vermedi.");
    case UpdateOutcome::DownloadFailed:
        return QStringLiteral("Güncelleştirme indirilemedi.");
    case UpdateOutcome::DownloadTooLarge:
        return QStringLiteral("İndirilen dosya, güncelleştirme bilgisinde bildirilen boyuttan büyük.");
    case UpdateOutcome::FileMismatch:
        return QStringLiteral("İndirilen dosyanın imzası geçersiz.");
    case UpdateOutcome::CodeSignatureInvalid:
        return QStringLiteral("İndirilen program dosyasının kod imzası geçersiz ya da dağıtıcıya ait değil.");
    case UpdateOutcome::WriteFailed:
        return QStringLiteral("Yeni sürüm diske yazılamadı.");
    case UpdateOutcome::Verified:
    case UpdateOutcome::Downloaded:
    case UpdateOutcome::Installed:
    case UpdateOutcome::Cancelled:
        break;
    }
    return {};
}

UpdateOutcome outcomeOfTransfer(const TransferResult& result, UpdateOutcome stageFailure)
{
    switch (result.kind) {
    case TransferResult::Kind::Stalled:
    case TransferResult::Kind::DeadlinePassed:
        return UpdateOutcome::TimedOut;
    case TransferResult::Kind::Cancelled:
        return UpdateOutcome::Cancelled;
    case TransferResult::Kind::WriteFailed:
        return UpdateOutcome::WriteFailed;
    default:
        return stageFailure;
    }
}
