#pragma once
// Textures: images read from files and kept in memory for the renderer to upload.
#include <memory>
#include <string>

#include <QImage>

namespace zovrik::platform {

// An image in RGBA8888, top row first. Held by shared_ptr; the meshes it is set on share it.
class Texture {
public:
    // Reads a BMP, PNG, JPEG or PPM file (the name is taken as bytes in the file system's
    // encoding; the format is found from the name or, failing that, the content). nullptr when
    // the file is missing or is not a readable image.
    static std::shared_ptr<Texture> load(const std::string& fileName);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // The file the image was read from, as an absolute path, so a mesh saved elsewhere can
    // still name it.
    const std::string& fileName() const { return fileName_; }

private:
    Texture(QImage image, std::string fileName)
        : image_(std::move(image)), fileName_(std::move(fileName)) {}

    QImage image_;
    std::string fileName_;
};

}  // namespace zovrik::platform
