// The same reads as tags_read_ruvo.cpp through TagLib (audio properties not
// read); with --info also the audio properties, as ruvo info reads them.
#include <audioproperties.h>
#include <fileref.h>
#include <tag.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const bool info = argc > 1 && std::string(argv[1]) == "--info";
    size_t files = 0, sum = 0;
    std::string path;
    while (std::getline(std::cin, path)) {
        ++files;
        TagLib::FileRef f(path.c_str(), info);
        if (f.isNull() || !f.tag()) continue;
        if (const TagLib::AudioProperties* p = info ? f.audioProperties() : nullptr)
            sum += size_t(p->lengthInMilliseconds() + p->bitrate() + p->sampleRate() + p->channels());
        const TagLib::Tag* t = f.tag();
        sum += t->title().size() + t->artist().size() + t->album().size() + t->genre().size() +
               t->comment().size();
        sum += t->year() ? 4 : 0;
        sum += t->track() ? 1 : 0;
    }
    std::printf("%zu files, checksum %zu\n", files, sum);
    return 0;
}
