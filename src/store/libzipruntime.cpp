// libzip, loaded when a program first opens or writes an archive.
//
// libzip brings OpenSSL's libcrypto with it, whose thousands of symbols the dynamic loader binds
// at start-up: linked in the usual way, that cost every run of every program about 1.5 ms and
// five million instructions, though most commands (and most of a session in the window) never
// touch an archive. So the programs are not linked with libzip; this file defines each libzip
// function that our code calls, and the first call loads the library by its versioned name
// (fixed at build time from the library we compiled against) and passes every call through.
// Our code keeps calling the documented libzip API unchanged.
#include <QtGlobal>

#include <dlfcn.h>
#include <zip.h>

#ifndef QS_LIBZIP_SONAME
#error "QS_LIBZIP_SONAME names the libzip shared library to load (set by the build)"
#endif

namespace {

void* libzip()
{
    static void* const handle = [] {
        void* h = dlopen(QS_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!h) // an installation fault, like a library missing at start-up
            qFatal("Quillstead: the archive library %s could not be loaded: %s", QS_LIBZIP_SONAME, dlerror());
        return h;
    }();
    return handle;
}

void* libzipSymbol(const char* name)
{
    void* symbol = dlsym(libzip(), name);
    if (!symbol)
        qFatal("Quillstead: %s lacks %s", QS_LIBZIP_SONAME, name);
    return symbol;
}

} // namespace

// The library's own function, looked up once per function.
#define QS_LIBZIP(name)                                                                            \
    ([] {                                                                                          \
        static const auto fn = reinterpret_cast<decltype(&::name)>(libzipSymbol(#name));           \
        return fn;                                                                                 \
    }())

extern "C" {

int zip_close(zip_t* za) { return QS_LIBZIP(zip_close)(za); }
int zip_delete(zip_t* za, zip_uint64_t index) { return QS_LIBZIP(zip_delete)(za, index); }
zip_int64_t zip_dir_add(zip_t* za, const char* name, zip_flags_t flags)
{
    return QS_LIBZIP(zip_dir_add)(za, name, flags);
}
void zip_discard(zip_t* za) { QS_LIBZIP(zip_discard)(za); }
zip_error_t* zip_get_error(zip_t* za) { return QS_LIBZIP(zip_get_error)(za); }
int zip_error_code_zip(const zip_error_t* error) { return QS_LIBZIP(zip_error_code_zip)(error); }
void zip_error_fini(zip_error_t* error) { QS_LIBZIP(zip_error_fini)(error); }
void zip_error_init(zip_error_t* error) { QS_LIBZIP(zip_error_init)(error); }
void zip_error_init_with_code(zip_error_t* error, int code) { QS_LIBZIP(zip_error_init_with_code)(error, code); }
void zip_error_set(zip_error_t* error, int zipError, int systemError)
{
    QS_LIBZIP(zip_error_set)(error, zipError, systemError);
}
const char* zip_error_strerror(zip_error_t* error) { return QS_LIBZIP(zip_error_strerror)(error); }
zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length)
{
    return QS_LIBZIP(zip_error_to_data)(error, data, length);
}
int zip_fclose(zip_file_t* file) { return QS_LIBZIP(zip_fclose)(file); }
zip_int64_t zip_file_add(zip_t* za, const char* name, zip_source_t* source, zip_flags_t flags)
{
    return QS_LIBZIP(zip_file_add)(za, name, source, flags);
}
const char* zip_file_strerror(zip_file_t* file) { return QS_LIBZIP(zip_file_strerror)(file); }
zip_file_t* zip_fopen(zip_t* za, const char* name, zip_flags_t flags) { return QS_LIBZIP(zip_fopen)(za, name, flags); }
zip_file_t* zip_fopen_index(zip_t* za, zip_uint64_t index, zip_flags_t flags)
{
    return QS_LIBZIP(zip_fopen_index)(za, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length)
{
    return QS_LIBZIP(zip_fread)(file, buffer, length);
}
const char* zip_get_name(zip_t* za, zip_uint64_t index, zip_flags_t flags)
{
    return QS_LIBZIP(zip_get_name)(za, index, flags);
}
zip_int64_t zip_get_num_entries(zip_t* za, zip_flags_t flags) { return QS_LIBZIP(zip_get_num_entries)(za, flags); }
zip_int64_t zip_name_locate(zip_t* za, const char* name, zip_flags_t flags)
{
    return QS_LIBZIP(zip_name_locate)(za, name, flags);
}
zip_t* zip_open(const char* path, int flags, int* error) { return QS_LIBZIP(zip_open)(path, flags, error); }
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error)
{
    return QS_LIBZIP(zip_open_from_source)(source, flags, error);
}
int zip_register_progress_callback_with_state(zip_t* za, double precision, zip_progress_callback callback,
                                              void (*ud_free)(void*), void* ud)
{
    return QS_LIBZIP(zip_register_progress_callback_with_state)(za, precision, callback, ud_free, ud);
}
int zip_set_file_compression(zip_t* za, zip_uint64_t index, zip_int32_t method, zip_uint32_t flags)
{
    return QS_LIBZIP(zip_set_file_compression)(za, index, method, flags);
}
zip_source_t* zip_source_buffer(zip_t* za, const void* data, zip_uint64_t length, int freep)
{
    return QS_LIBZIP(zip_source_buffer)(za, data, length, freep);
}
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int freep, zip_error_t* error)
{
    return QS_LIBZIP(zip_source_buffer_create)(data, length, freep, error);
}
void zip_source_free(zip_source_t* source) { QS_LIBZIP(zip_source_free)(source); }
void zip_source_keep(zip_source_t* source) { QS_LIBZIP(zip_source_keep)(source); }
int zip_source_open(zip_source_t* source) { return QS_LIBZIP(zip_source_open)(source); }
int zip_source_close(zip_source_t* source) { return QS_LIBZIP(zip_source_close)(source); }
int zip_source_stat(zip_source_t* source, zip_stat_t* st) { return QS_LIBZIP(zip_source_stat)(source, st); }
zip_int64_t zip_source_read(zip_source_t* source, void* data, zip_uint64_t length)
{
    return QS_LIBZIP(zip_source_read)(source, data, length);
}
zip_source_t* zip_source_function(zip_t* za, zip_source_callback callback, void* ud)
{
    return QS_LIBZIP(zip_source_function)(za, callback, ud);
}
int zip_stat(zip_t* za, const char* name, zip_flags_t flags, zip_stat_t* st)
{
    return QS_LIBZIP(zip_stat)(za, name, flags, st);
}
int zip_stat_index(zip_t* za, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st)
{
    return QS_LIBZIP(zip_stat_index)(za, index, flags, st);
}
void zip_stat_init(zip_stat_t* st) { QS_LIBZIP(zip_stat_init)(st); }
const char* zip_strerror(zip_t* za) { return QS_LIBZIP(zip_strerror)(za); }

} // extern "C"
