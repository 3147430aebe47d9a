/*
 * Turns a text into a Java Intent through JNI, using the environment and activity that SDL
 * provides, and starts it. Class, method and field ids are looked up afresh on each call, so
 * nothing is kept between shares. A refused start ends in the log, as the caller gets no result.
 */
#include "platform/app/AndroidShare.h"

#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <string>

#include "platform/services/Log.h"

namespace platform {

void AndroidShare::ShareText(std::string_view text) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
        Log::Error("share: no Android activity");
        return;
    }
    jclass intentClass = env->FindClass("android/content/Intent");
    jmethodID construct = env->GetMethodID(intentClass, "<init>", "()V");
    jmethodID setAction = env->GetMethodID(intentClass, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID putExtra = env->GetMethodID(intentClass, "putExtra",
                                          "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
    jmethodID setType = env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
    auto field = [&](const char* name) {
        jfieldID id = env->GetStaticFieldID(intentClass, name, "Ljava/lang/String;");
        return static_cast<jstring>(env->GetStaticObjectField(intentClass, id));
    };
    jobject intent = env->NewObject(intentClass, construct);
    jstring action = field("ACTION_SEND");
    jstring extra = field("EXTRA_TEXT");
    // NewStringUTF reads up to a terminating zero, which a string_view does not promise, hence the
    // copy.
    jstring body = env->NewStringUTF(std::string(text).c_str());
    jstring type = env->NewStringUTF("text/plain");
    // Each of these setters returns the same intent under a new local reference, dropped at once;
    // `intent` itself stays usable.
    env->DeleteLocalRef(env->CallObjectMethod(intent, setAction, action));
    env->DeleteLocalRef(env->CallObjectMethod(intent, putExtra, extra, body));
    env->DeleteLocalRef(env->CallObjectMethod(intent, setType, type));
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID startActivity = env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V");
    env->CallVoidMethod(activity, startActivity, intent);
    // Left pending, the Java exception would surface in later, unrelated JNI work.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        Log::Error("share: the system refused the share intent");
    }
    // Local references are otherwise freed only on return to Java, which a long-running native
    // loop may not do for a long time. `activity` is included because SDL hands it out as a new
    // local reference.
    for (jobject local : {static_cast<jobject>(type), static_cast<jobject>(body), static_cast<jobject>(extra),
                          static_cast<jobject>(action), intent, static_cast<jobject>(activityClass),
                          static_cast<jobject>(intentClass), activity})
        env->DeleteLocalRef(local);
}

}  // namespace platform

#endif  // __ANDROID__
