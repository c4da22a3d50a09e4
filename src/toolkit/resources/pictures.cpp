/*
 * Keeps a process-wide list of encoded images by name and decodes each one at its first load.
 * Registering stores only a pointer and a size, so the bytes must stay in place for as long as the
 * picture may still be decoded. LoadPicture keeps the decoded pixbuf in the list entry and returns
 * that same pointer on later calls.
 */
#include "toolkit/resources/pictures.h"

#include <algorithm>
#include <vector>

#include "toolkit/core/errors.h"

namespace {

struct Picture {
    std::string name;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    GdkPixbuf* decoded = nullptr;
};

std::vector<Picture>& pictureList() {
    static std::vector<Picture> list;
    return list;
}

}  // namespace

void RegisterPicture(const std::string& name, const unsigned char* data, std::size_t size) {
    for (Picture& p : pictureList()) {
        if (p.name == name) {
            p.data = data;
            p.size = size;
            return;
        }
    }
    pictureList().push_back(Picture{name, data, size, nullptr});
}

void RegisterPictureAlias(const std::string& alias, const std::string& name) {
    const std::vector<Picture>& list = pictureList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const Picture& p) { return p.name == name; });
    if (found == list.end()) throw EResNotFound("Resource \"" + name + "\" not found");
    // Copied out of the list, because the push_back in RegisterPicture can reallocate the vector
    // and invalidate `found`.
    const Picture original = *found;
    RegisterPicture(alias, original.data, original.size);
}

GdkPixbuf* LoadPicture(const std::string& name) {
    for (Picture& p : pictureList()) {
        if (p.name != name) continue;
        if (!p.decoded) {
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            GError* error = nullptr;
            bool ok =
                gdk_pixbuf_loader_write(loader, p.data, p.size, &error) && gdk_pixbuf_loader_close(loader, &error);
            if (ok) {
                p.decoded = gdk_pixbuf_loader_get_pixbuf(loader);
                // The loader owns the pixbuf it returns; this extra reference keeps it alive once
                // the loader is released below.
                if (p.decoded) g_object_ref(p.decoded);
            } else {
                gdk_pixbuf_loader_close(loader, nullptr);
            }
            g_object_unref(loader);
            // The text is copied before the error is freed; "no image" covers a loader that ended
            // without an error but gave no pixbuf.
            std::string reason = error ? error->message : "no image";
            if (error) g_error_free(error);
            if (!p.decoded) throw EComponentError("Picture \"" + name + "\" cannot be read: " + reason);
        }
        return p.decoded;
    }
    throw EResNotFound("Resource \"" + name + "\" not found");
}
