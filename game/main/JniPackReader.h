#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/PackReader.h"

// The package's files through the JVM host's asset reader (a PackageAssets object: "length"
// and "open" by name), the way a phone's host hands out its application package. Any thread
// may read; one not attached to the VM is attached for the call.
class JniPackReader : public engine::PackReader {
public:
    // Null, after one log line, when `assets` is not a reader of that shape.
    static std::unique_ptr<JniPackReader> create(JNIEnv* env, jobject assets);
    // The global reference to the host's object stays: the reader lives as long as the game,
    // and at the process's end the VM may be gone. JniEntry releases it on a replacement.
    ~JniPackReader() override = default;

    int64_t size(const std::string& name) const override;
    bool read(const std::string& name, std::vector<uint8_t>& out,
              std::string& error) const override;

    jobject assets() const { return assets_; }

private:
    JniPackReader(JavaVM* vm, jobject assets, jmethodID length, jmethodID open)
        : vm_(vm), assets_(assets), length_(length), open_(open) {}

    JavaVM* vm_;
    jobject assets_;  // global reference
    jmethodID length_;
    jmethodID open_;
};
