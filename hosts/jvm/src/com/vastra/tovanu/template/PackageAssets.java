package com.vastra.tovanu.template;

import java.io.IOException;
import java.io.InputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The application package's files as the game reads them, the way a phone's asset manager hands
 * them out: by their name under the package's asset folder ("ui/dot.png"). This host's package
 * is a zip file, as a phone's is. The game calls it from its render thread, and may call it from
 * other threads; a zip file may be read from several threads at once.
 */
public class PackageAssets {
    private final ZipFile zip;
    private final String folder;

    /** The files under folder ("assets/", or "" for the whole zip) of an open zip file. */
    public PackageAssets(ZipFile zip, String folder) {
        this.zip = zip;
        this.folder = folder;
    }

    /** Size in bytes of the named file; -1 when the package has none (a folder is none). */
    public long length(String name) {
        ZipEntry entry = entry(name);
        if (entry == null) return -1;
        if (entry.getSize() >= 0) return entry.getSize();
        byte[] bytes = open(name);
        return bytes == null ? -1 : bytes.length;
    }

    /** The whole file; null when it is missing or cannot be read. */
    public byte[] open(String name) {
        ZipEntry entry = entry(name);
        if (entry == null) return null;
        try (InputStream in = zip.getInputStream(entry)) {
            return in.readAllBytes();
        } catch (IOException e) {
            return null;
        }
    }

    private ZipEntry entry(String name) {
        ZipEntry entry = zip.getEntry(folder + name);
        return entry == null || entry.isDirectory() ? null : entry;
    }
}
