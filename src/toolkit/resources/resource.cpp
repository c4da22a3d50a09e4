#include "toolkit/resources/resource.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "toolkit/core/component.h"
#include "toolkit/graphics/screen.h"

namespace {

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<TResource>& resourceList() {
    static std::vector<TResource> list;
    return list;
}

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

void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data,
                      std::size_t size) {
    TResource entry{name, upperCase(type), data, size};
    auto& list = resourceList();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const TResource& r) { return r.Name == entry.Name && r.Type == entry.Type; });
    if (it != list.end()) {
        *it = entry;
    } else {
        list.push_back(entry);
    }
}

const TResource* FindResource(const std::string& name, const std::string& type) {
    const std::string wanted = upperCase(type);
    for (const TResource& r : resourceList()) {
        if (r.Name == name && r.Type == wanted) return &r;
    }
    return nullptr;
}

const TResource& GetResource(const std::string& name, const std::string& type) {
    if (const TResource* r = FindResource(name, type)) return *r;
    throw EResNotFound("Resource \"" + name + "\" not found");
}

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

GdkPixbuf* LoadPicture(const std::string& name) {
    for (Picture& p : pictureList()) {
        if (p.name != name) continue;
        if (!p.decoded) {
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
            GError* error = nullptr;
            bool ok = gdk_pixbuf_loader_write(loader, p.data, p.size, &error) &&
                      gdk_pixbuf_loader_close(loader, &error);
            if (ok) {
                p.decoded = gdk_pixbuf_loader_get_pixbuf(loader);
                if (p.decoded) g_object_ref(p.decoded);
            } else {
                gdk_pixbuf_loader_close(loader, nullptr);
            }
            g_object_unref(loader);
            std::string reason = error ? error->message : "no image";
            if (error) g_error_free(error);
            if (!p.decoded) throw EComponentError("Picture \"" + name + "\" cannot be read: " + reason);
        }
        return p.decoded;
    }
    throw EResNotFound("Resource \"" + name + "\" not found");
}

GdkCursor* LoadCursorFromResource(const std::string& name) {
    const TResource& cursor = GetResource(name, "CUR");
    return LoadCursorFromBytes(cursor.Data, cursor.Size);
}
