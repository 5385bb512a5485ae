// A blob field over a multi-language memo reads and writes the translation of the
// interface language when the data are stored in another one.

#include "ZBVorantPresentation.h"

#include "ZBVorantAttributes.h"
#include "ZBVorantPersistence.h"

#include "VorantCustomExposer.h"
#include "VorantPersistence.h"

#include "Fields.h"
#include "ZBMultiLanguage.h"

// Lets a blob stream over a multi-language memo work on the translation for the interface
// language. The base constructor is handed ChooseBlob to pick the blob, and the constructor then
// remembers the result if it is a translation. Each Write goes through the base first and then
// SyncTranslation, which copies the memo's value to its counterpart.
TZBVorantBlobStream::TZBVorantBlobStream(TField *field, TBlobStreamMode mode)
    : TVorantBlobStream(field, mode, &TZBVorantBlobStream::ChooseBlob)
{
    auto *memo = VorantAttributeCast<TZBVorantMemo>(Blob());
    if (memo && memo->IsTranslation())
        m_translationAttr = memo;
}

TVorantBlob *TZBVorantBlobStream::ChooseBlob(TVorantBlob *found, TVorantCustomExposer *exposer)
{
    auto *memo = VorantAttributeCast<TZBVorantMemo>(found);
    if (!memo || !memo->IsMultiLanguage() || VOAppLanguage() == VODbLanguage() || !exposer)
        return found;
    auto *object = qobject_cast<TVorantObject *>(exposer->CurrentObject());
    if (!object)
        return found;
    // With a language code of "de" and a memo named Notes, the path is "de_Notes".
    const QString path = LanguageCode(VOAppLanguage()) + QLatin1Char('_') + memo->Name();
    auto *translation = VorantAttributeCast<TZBVorantMemo>(VorantFindAttributePath(path, object, false));
    // Falls back to the stored memo when the path leads to nothing or to a memo that is no
    // translation.
    return translation && translation->IsTranslation() ? translation : found;
}

qint64 TZBVorantBlobStream::Write(const void *buffer, qint64 count)
{
    const qint64 written = TVorantBlobStream::Write(buffer, count);
    SyncTranslation();
    return written;
}

void TZBVorantBlobStream::SyncTranslation()
{
    auto *memo = VorantAttributeCast<TZBVorantMemo>(Blob());
    if (!memo)
        return;
    if (VOAppLanguage() == VODbLanguage()) {
        if (memo->IsMultiLanguage())
            if (TZBVorantMemo *translation = memo->MultiLangTrxAttributes(VODbLanguage()))
                translation->SetValue(memo->Value());
        return;
    }
    TZBVorantMemo *owner = memo->OwnerMultiLangAttr();
    // Only the database language's translation is copied back to the owner, so writing another
    // language leaves the stored text alone.
    if (memo->IsTranslation() && owner && memo->Name().startsWith(LanguageCode(VODbLanguage())))
        owner->SetValue(memo->Value());
}
