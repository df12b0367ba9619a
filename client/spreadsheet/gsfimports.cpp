// The functions of libgsf (and of GObject, which it brings) the compound file calls, forwarded to
// the library loaded on the first workbook written. Each one is declared by the library's
// headers: a forwarder that does not match its declaration does not compile.
#include "gsflibrary.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include "delayedlibrary.h"

#include <mutex>

namespace {

// GObject's functions are found through libgsf, which depends on it.
DelayedLibrary gsf("libgsf-1.so.114", "Excel dosyaları");

} // namespace

// Concurrent first callers wait for one gsf_init. If it throws, the flag stays unset and the next
// caller runs it again.
void initialiseGsf()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
}

extern "C" {

// Reached through initialiseGsf, which must come before the other libgsf calls.
void gsf_init(void)
{
    B2B_DELAYED_CALL(gsf, gsf_init);
}

// Behind the GSF_OUTPUT cast with which compoundFile closes its container.
GType gsf_output_get_type(void)
{
    B2B_DELAYED_CALL(gsf, gsf_output_get_type);
}

// Reports failure through its result, not by an exception, so each call has to be tested.
gboolean gsf_output_write(GsfOutput* output, size_t num_bytes, guint8 const* data)
{
    B2B_DELAYED_CALL(gsf, gsf_output_write, output, num_bytes, data);
}

gboolean gsf_output_close(GsfOutput* output)
{
    B2B_DELAYED_CALL(gsf, gsf_output_close, output);
}

gsf_off_t gsf_output_size(GsfOutput* output)
{
    B2B_DELAYED_CALL(gsf, gsf_output_size, output);
}

// Behind the GSF_OUTPUT_MEMORY cast that gives access to the written bytes.
GType gsf_output_memory_get_type(void)
{
    B2B_DELAYED_CALL(gsf, gsf_output_memory_get_type);
}

GsfOutput* gsf_output_memory_new(void)
{
    B2B_DELAYED_CALL(gsf, gsf_output_memory_new);
}

const guint8* gsf_output_memory_get_bytes(GsfOutputMemory* mem)
{
    B2B_DELAYED_CALL(gsf, gsf_output_memory_get_bytes, mem);
}

GsfOutfile* gsf_outfile_msole_new(GsfOutput* sink)
{
    B2B_DELAYED_CALL(gsf, gsf_outfile_msole_new, sink);
}

// With is_dir FALSE the child is a stream that takes data; with TRUE it would be a directory.
GsfOutput* gsf_outfile_new_child(GsfOutfile* outfile, char const* name, gboolean is_dir)
{
    B2B_DELAYED_CALL(gsf, gsf_outfile_new_child, outfile, name, is_dir);
}

// GsfUnref calls this for each object a GsfObject owns.
void g_object_unref(gpointer object)
{
    B2B_DELAYED_CALL(gsf, g_object_unref, object);
}

// The checked cast macros, such as GSF_INFILE and GSF_OUTPUT, end up here.
GTypeInstance* g_type_check_instance_cast(GTypeInstance* instance, GType iface_type)
{
    B2B_DELAYED_CALL(gsf, g_type_check_instance_cast, instance, iface_type);
}

} // extern "C"
