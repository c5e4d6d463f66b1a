// Rewrites the sprites, the sound and the icon from their sources:
//   pomuriko_artgen <source tree>
// Files whose bytes are already right are left alone, so their dates stay.
#include "art.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: pomuriko_artgen <source tree>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        for (const auto& file : pomuriko::art::GenerateAll(root)) {
            const std::filesystem::path path = root / file.path;
            std::ifstream in(path, std::ios::binary);
            const pomuriko::art::Bytes old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (in && old == file.bytes) {
                std::cout << "unchanged " << file.path << '\n';
                continue;
            }
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
            if (!out) {
                std::cerr << "cannot write " << path << '\n';
                return 1;
            }
            std::cout << "wrote " << file.path << " (" << file.bytes.size() << " bytes)\n";
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
