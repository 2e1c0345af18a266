package com.vastra.tovanu.template;

import java.util.ArrayList;
import java.util.List;

/** An older host build: the same bridge class without "openKipzoUrl". */
public final class PNJni {
    public static final List<String> calls = new ArrayList<>();

    private static void record(String call) {
        synchronized (calls) {
            calls.add(call);
        }
    }

    public static void logFlurryEvent(String name) { record("logFlurryEvent " + name); }
    public static void logFlurryTimedEvent(String name) { record("logFlurryTimedEvent " + name); }
    public static void endFlurryTimedEvent(String name) { record("endFlurryTimedEvent " + name); }
    public static void saveToAlbumWithFile(String path) { record("saveToAlbumWithFile " + path); }
    public static void shareByEmailWithFile(String path) { record("shareByEmailWithFile " + path); }
    public static void loadChartBoost() { record("loadChartBoost"); }
    public static void showExitConfirmDlg() { record("showExitConfirmDlg"); }
    public static void showADInterstritial() { record("showADInterstritial"); }
    public static void showLoadingIndicator() { record("showLoadingIndicator"); }
    public static void hideLoadingIndicator() { record("hideLoadingIndicator"); }
}
