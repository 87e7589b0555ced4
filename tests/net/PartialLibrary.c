/* A library with the right names in it but not all of them: a few of the functions the
 * player looks up in libcurl and libcrypto, and none of the rest. Were the player to use
 * what it found, it would get a handle that is not one and then call a null function. */

static char fake_handle;

int curl_global_init(long flags) {
    (void)flags;
    return 0;
}

void* curl_easy_init(void) {
    return &fake_handle;
}

void* EVP_PKEY_new_raw_public_key(int type, void* engine, const unsigned char* key,
                                  unsigned long length) {
    (void)type;
    (void)engine;
    (void)key;
    (void)length;
    return &fake_handle;
}
