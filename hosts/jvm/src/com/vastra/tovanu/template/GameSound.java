package com.vastra.tovanu.template;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Set;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;
import javax.sound.sampled.FloatControl;

/**
 * The host's sound players, as a phone has them: short effects by the id the game gives each
 * play, one music player, and a hold for the background (pauseAll / resumeAll) that lets go of
 * exactly what it held, so what the game paused itself stays paused. The game names a sound by
 * its file in the package ("button.wav"), read through the package's reader, or by a path on
 * disk ("/..."), when it runs from a folder.
 *
 * This host plays what the JVM's sampled-sound API decodes (WAV data) when a sound output
 * opens. What it cannot play, for want of an output or of a decoder, is still kept as a silent
 * voice that runs for the sound's length, so the game sees the same ids and states either way.
 * Every request is recorded for tests to read. Nothing here throws back into the game: a
 * failure logs once and the call does nothing. The game calls it on its render thread; the
 * record may be read from any thread.
 */
public class GameSound {
    /** Sounds larger than this are not read (a pack's music is a few megabytes at most). */
    private static final long MAX_SOUND_BYTES = 64L * 1024 * 1024;

    /** A file as read and decoded; pcm is null when the JVM cannot decode it. */
    private static final class Sound {
        byte[] pcm;
        AudioFormat format;
        long lengthNanos = 0; // 0 when unknown: a one-shot of unknown length is over at once
    }

    /** One play of a sound: audible while it is not paused, not held and not run out. */
    private final class Voice {
        final String file;
        final Sound sound;
        final boolean loop;
        boolean paused = false;
        boolean running = false;
        long startedAt = 0;
        long playedNanos = 0;
        Clip clip;

        Voice(String file, Sound sound, boolean loop) {
            this.file = file;
            this.sound = sound;
            this.loop = loop;
            clip = openClip(sound);
        }

        long elapsed() { return playedNanos + (running ? System.nanoTime() - startedAt : 0); }

        boolean over() { return !loop && elapsed() >= sound.lengthNanos; }

        /** Starts or stops the output to match the voice's state. */
        void update(float volume) {
            boolean audible = !paused && !held && !over();
            if (audible == running) return;
            if (audible) {
                startedAt = System.nanoTime();
                running = true;
                if (clip != null) {
                    setGain(clip, volume);
                    lineCall(() -> {
                        if (loop) clip.loop(Clip.LOOP_CONTINUOUSLY);
                        else clip.start();
                    });
                }
            } else {
                playedNanos = elapsed();
                running = false;
                if (clip != null) lineCall(clip::stop);
            }
        }

        void end() {
            running = false;
            if (clip == null) return;
            Clip c = clip;
            clip = null;
            lineCall(() -> {
                c.stop();
                c.close();
            });
        }
    }

    private final PackageAssets assets;
    private final List<String> calls = new ArrayList<>();
    private final Map<String, Sound> sounds = new HashMap<>();
    private final Map<Integer, Voice> effects = new HashMap<>();
    private final Set<String> warned = new HashSet<>();
    private Voice music;
    private boolean held = false;
    private float effectsVolume = 1;
    private float musicVolume = 1;
    private Boolean outputWorks = null; // asked once, at the first sound

    /** Sounds from the package through assets; null when the game's sounds are on disk. */
    public GameSound(PackageAssets assets) { this.assets = assets; }

    // ---- the game's requests (render thread) ----

    public synchronized boolean preloadEffect(String file) {
        record("preloadEffect " + file);
        return soundOf(file) != null;
    }

    public synchronized void unloadEffect(String file) {
        record("unloadEffect " + file);
        for (Iterator<Voice> it = effects.values().iterator(); it.hasNext();) {
            Voice v = it.next();
            if (!v.file.equals(file)) continue;
            v.end();
            it.remove();
        }
        sounds.remove(file);
    }

    public synchronized boolean playEffect(String file, int id, boolean loop) {
        record("playEffect " + file + (loop ? " loop" : ""));
        forgetFinished();
        Sound sound = soundOf(file);
        if (sound == null) return false;
        Voice old = effects.remove(id);
        if (old != null) old.end();
        Voice v = new Voice(file, sound, loop);
        effects.put(id, v);
        v.update(effectsVolume);
        return true;
    }

    public synchronized void stopEffect(int id) {
        record("stopEffect " + nameOf(id));
        Voice v = effects.remove(id);
        if (v != null) v.end();
    }

    public synchronized void pauseEffect(int id) {
        record("pauseEffect " + nameOf(id));
        Voice v = effects.get(id);
        if (v == null) return;
        v.paused = true;
        v.update(effectsVolume);
    }

    public synchronized void resumeEffect(int id) {
        record("resumeEffect " + nameOf(id));
        Voice v = effects.get(id);
        if (v == null) return;
        v.paused = false;
        v.update(effectsVolume);
    }

    public synchronized boolean isEffectPlaying(int id) {
        forgetFinished();
        return effects.containsKey(id);
    }

    public synchronized void stopAllEffects() {
        record("stopAllEffects");
        for (Voice v : effects.values()) v.end();
        effects.clear();
    }

    public synchronized void setEffectsVolume(float volume) {
        record("setEffectsVolume " + volume);
        effectsVolume = clamp(volume);
        for (Voice v : effects.values())
            if (v.clip != null) setGain(v.clip, effectsVolume);
    }

    public synchronized boolean preloadMusic(String file) {
        record("preloadMusic " + file);
        return soundOf(file) != null;
    }

    public synchronized boolean playMusic(String file, boolean loop) {
        record("playMusic " + file + (loop ? " loop" : ""));
        if (music != null) music.end();
        music = null;
        Sound sound = soundOf(file);
        if (sound == null) return false;
        music = new Voice(file, sound, loop);
        music.update(musicVolume);
        return true;
    }

    public synchronized void stopMusic() {
        record("stopMusic");
        if (music != null) music.end();
        music = null;
    }

    public synchronized void pauseMusic() {
        record("pauseMusic");
        if (music == null) return;
        music.paused = true;
        music.update(musicVolume);
    }

    public synchronized void resumeMusic() {
        record("resumeMusic");
        if (music == null) return;
        music.paused = false;
        music.update(musicVolume);
    }

    public synchronized void setMusicVolume(float volume) {
        record("setMusicVolume " + volume);
        musicVolume = clamp(volume);
        if (music != null && music.clip != null) setGain(music.clip, musicVolume);
    }

    /** Started, not stopped, not run out; paused or held music still counts. */
    public synchronized boolean isMusicPlaying() { return music != null && !music.over(); }

    /** The app went to the background: everything falls silent where it is. */
    public synchronized void pauseAll() {
        record("pauseAll");
        held = true;
        updateAll();
    }

    /** The app is back: what pauseAll held goes on; what the game paused stays paused. */
    public synchronized void resumeAll() {
        record("resumeAll");
        held = false;
        updateAll();
    }

    public synchronized void close() {
        record("close");
        for (Voice v : effects.values()) v.end();
        effects.clear();
        if (music != null) music.end();
        music = null;
        sounds.clear();
        held = false;
    }

    // ---- what a test reads (any thread) ----

    /** Every request so far, in order: "playEffect button.wav", "pauseMusic", ... */
    public synchronized List<String> calls() { return new ArrayList<>(calls); }

    /** Whether a sound was read and decoded, so it would be heard with an output. */
    public synchronized boolean decoded(String file) {
        Sound s = sounds.get(file);
        return s != null && s.pcm != null;
    }

    public synchronized boolean outputWorks() { return outputWorks != null && outputWorks; }
    public synchronized boolean isHeld() { return held; }
    public synchronized String musicFile() { return music == null ? "" : music.file; }
    /** Music that would be heard now. */
    public synchronized boolean musicAudible() { return music != null && music.running; }

    /** The effects that would be heard now, by file, in no order. */
    public synchronized List<String> audibleEffects() {
        forgetFinished();
        List<String> out = new ArrayList<>();
        for (Voice v : effects.values()) {
            v.update(effectsVolume);
            if (v.running) out.add(v.file);
        }
        return out;
    }

    /** The effects started and not over, audible or not, by file. */
    public synchronized List<String> liveEffects() {
        forgetFinished();
        List<String> out = new ArrayList<>();
        for (Voice v : effects.values()) out.add(v.file);
        return out;
    }

    // ---- inside ----

    private void record(String call) { calls.add(call); }

    private String nameOf(int id) {
        Voice v = effects.get(id);
        return v == null ? "#" + id : v.file;
    }

    private void updateAll() {
        for (Voice v : effects.values()) v.update(effectsVolume);
        if (music != null) music.update(musicVolume);
    }

    private void forgetFinished() {
        for (Iterator<Voice> it = effects.values().iterator(); it.hasNext();) {
            Voice v = it.next();
            if (!v.over()) continue;
            v.end();
            it.remove();
        }
    }

    private void warnOnce(String key, String message) {
        if (warned.add(key)) System.err.println("GameSound: " + message);
    }

    private static float clamp(float v) { return Float.isNaN(v) ? 0 : Math.max(0, Math.min(1, v)); }

    /** The sound of a file, read and decoded once; null when it cannot be read at all. */
    private Sound soundOf(String file) {
        Sound cached = sounds.get(file);
        if (cached != null) return cached;
        byte[] bytes = read(file);
        if (bytes == null) {
            warnOnce("read " + file, "cannot read " + file + "; it is not played");
            return null;
        }
        Sound sound = new Sound();
        try (AudioInputStream in = AudioSystem.getAudioInputStream(new ByteArrayInputStream(bytes))) {
            AudioFormat format = in.getFormat();
            byte[] pcm = readAll(in);
            long frames = pcm.length / Math.max(1, format.getFrameSize());
            if (format.getFrameRate() > 0) {
                sound.pcm = pcm;
                sound.format = format;
                sound.lengthNanos = (long) (frames * 1e9 / format.getFrameRate());
            }
        } catch (Exception e) {
            // An encoding the JVM has no decoder for (MP3): kept, and silent.
        }
        if (sound.pcm == null) warnOnce("decode " + file, "cannot decode " + file + "; it is silent");
        sounds.put(file, sound);
        return sound;
    }

    private byte[] read(String file) {
        try {
            if (file.startsWith("/")) {
                Path path = Path.of(file);
                if (!Files.isRegularFile(path) || Files.size(path) > MAX_SOUND_BYTES) return null;
                return Files.readAllBytes(path);
            }
            if (assets == null || assets.length(file) > MAX_SOUND_BYTES) return null;
            return assets.open(file);
        } catch (Exception e) {
            return null;
        }
    }

    private static byte[] readAll(InputStream in) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[16384];
        for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
        return out.toByteArray();
    }

    /** A line that plays the sound, or null when there is no output (asked once) or no pcm. */
    private Clip openClip(Sound sound) {
        if (sound.pcm == null) return null;
        if (outputWorks == null) {
            try {
                Clip probe = AudioSystem.getClip();
                probe.close();
                outputWorks = true;
            } catch (Throwable t) {
                outputWorks = false;
                warnOnce("output", "no sound output (" + t.getMessage() + "); sound is silent");
            }
        }
        if (!outputWorks) return null;
        try {
            Clip clip = AudioSystem.getClip();
            clip.open(sound.format, sound.pcm, 0, sound.pcm.length);
            return clip;
        } catch (Throwable t) {
            warnOnce("clip", "cannot open a line (" + t.getMessage() + "); some sounds are silent");
            return null;
        }
    }

    private void setGain(Clip clip, float volume) {
        lineCall(() -> {
            if (!clip.isControlSupported(FloatControl.Type.MASTER_GAIN)) return;
            FloatControl gain = (FloatControl) clip.getControl(FloatControl.Type.MASTER_GAIN);
            float db = volume <= 0 ? gain.getMinimum() : (float) (20 * Math.log10(volume));
            gain.setValue(Math.max(gain.getMinimum(), Math.min(gain.getMaximum(), db)));
        });
    }

    /** A call on an output line; a line that fails is logged once and the sound goes silent. */
    private void lineCall(Runnable r) {
        try {
            r.run();
        } catch (Throwable t) {
            warnOnce("line", "a sound line failed (" + t + "); that sound is silent");
        }
    }
}
