// libgsf's headers come before Qt's: GLib uses the word "signals" that Qt defines.
#include "gsflibrary.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include "compoundfile.h"

#include <stdexcept>

QByteArray compoundFile(const QString& streamName, const QByteArray& stream)
{
    initialiseGsf();

    // The owners are released in reverse order: the stream, the container, then the memory they
    // write to.
    GsfObject<GsfOutput> memory(gsf_output_memory_new());
    GsfObject<GsfOutfile> document(gsf_outfile_msole_new(memory.get()));
    GsfObject<GsfOutput> child(gsf_outfile_new_child(document.get(), streamName.toUtf8().constData(), FALSE));
    // The stream is closed before its container, whose own close completes the file in memory;
    // reading the bytes earlier would give an unfinished document.
    if (!child ||
        !gsf_output_write(child.get(), size_t(stream.size()),
                          reinterpret_cast<const guint8*>(stream.constData())) ||
        !gsf_output_close(child.get()) || !gsf_output_close(GSF_OUTPUT(document.get())))
        throw std::runtime_error("Excel dosyası oluşturulamadı");
    // The buffer belongs to the memory object, so the QByteArray copies it before that object is
    // released.
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(memory.get())));
    return result;
}
