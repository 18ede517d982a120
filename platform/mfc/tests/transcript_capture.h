// A test helper that collects the platform's transcript.
#pragma once

#include <win/shell.h>
#include <win/text.h>

#include <string>
#include <vector>

// Collects the platform's transcript lines while it lives.
struct TranscriptCapture {
    TranscriptCapture() {
        vorn::win::set_transcript_hook(
            [](void* self, const std::wstring& line) { static_cast<TranscriptCapture*>(self)->lines.push_back(vorn::win::to_utf8(line)); },
            this);
    }
    ~TranscriptCapture() { vorn::win::set_transcript_hook(nullptr, nullptr); }
    TranscriptCapture(const TranscriptCapture&) = delete;
    TranscriptCapture& operator=(const TranscriptCapture&) = delete;
    std::vector<std::string> lines;
};
