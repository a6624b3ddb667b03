#include "engine/platform/texture.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace zovrik::platform {

std::shared_ptr<Texture> Texture::load(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    QImageReader reader(QFile::decodeName(QByteArray(fileName.data(),
                                                     static_cast<qsizetype>(fileName.size()))));
    // A file whose name says one format and whose content another is still read.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::shared_ptr<Texture>(
        new Texture(image.convertToFormat(QImage::Format_RGBA8888)));
}

}  // namespace zovrik::platform
