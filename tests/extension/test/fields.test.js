// Field attribute sets as real sign-in, sign-up and code pages write them.
import { test } from 'node:test';
import assert from 'node:assert/strict';

await import('../../../browser/content/fields.js');
const { classifyField, assignRoles } = globalThis.ktnFields;

test('one field on its own', async (t) => {
    const cases = [
        // by autocomplete, whatever the rest says
        [{ type: 'text', autocomplete: 'username', name: 'q' }, 'user'],
        [{ type: 'email', autocomplete: 'section-login email' }, 'user'],
        [{ type: 'password', autocomplete: 'current-password', name: 'new_password' }, 'password'],
        [{ type: 'password', autocomplete: 'new-password', name: 'pass' }, 'new-password'],
        [{ type: 'text', autocomplete: 'one-time-code', name: 'x1' }, 'otp'],
        [{ type: 'text', autocomplete: 'username webauthn' }, 'user'],
        [{ type: 'text', autocomplete: 'given-name', name: 'username' }, 'none'],
        [{ type: 'text', autocomplete: 'off', name: 'login' }, 'user'],
        // by type
        [{ type: 'password', name: 'pwd' }, 'password'],
        [{ type: 'email', name: 'field_3' }, 'user'],
        [{ type: 'hidden', name: 'username' }, 'none'],
        [{ type: 'checkbox', name: 'remember' }, 'none'],
        [{ type: 'submit', name: 'login' }, 'none'],
        [{ tag: 'select', name: 'user' }, 'none'],
        [{ type: 'search', name: 'user' }, 'none'],
        // by names, ids, placeholders and labels, Indonesian and English
        [{ type: 'text', name: 'login[username]' }, 'user'],
        [{ type: 'text', id: 'userEmail' }, 'user'],
        [{ type: 'text', name: 'f1', label: 'Nama pengguna' }, 'user'],
        [{ type: 'text', name: 'f1', placeholder: 'Surel atau nomor HP' }, 'user'],
        [{ type: 'text', name: 'akun' }, 'user'],
        [{ type: 'password', name: 'kata_sandi' }, 'password'],
        [{ type: 'password', name: 'sandi_baru', label: 'Kata sandi baru' }, 'new-password'],
        [{ type: 'password', id: 'confirmPassword' }, 'new-password'],
        [{ type: 'password', name: 'pw', label: 'Ulangi kata sandi' }, 'new-password'],
        [{ type: 'text', name: 'otp' }, 'otp'],
        [{ type: 'text', name: 'code', inputMode: 'numeric', maxLength: 6 }, 'otp'],
        [{ type: 'text', name: 'kode', label: 'Kode verifikasi' }, 'otp'],
        [{ type: 'tel', name: 'pin_code', maxLength: 6 }, 'otp'],
        [{ type: 'text', id: 'totpPin', ariaLabel: 'Two-factor code' }, 'otp'],
        [{ type: 'password', name: 'mfa_token' }, 'otp'],
        // look like it and are not
        [{ type: 'text', name: 'kode_pos', label: 'Kode pos' }, 'none'],
        [{ type: 'text', name: 'zip', label: 'Kode pos', inputMode: 'numeric', maxLength: 5 }, 'none'],
        [{ type: 'text', name: 'promo_code' }, 'none'],
        [{ type: 'text', name: 'referral_code', label: 'Kode' }, 'none'],
        [{ type: 'text', name: 'search', placeholder: 'Cari pengguna' }, 'none'],
        [{ type: 'text', name: 'first_name', label: 'Nama depan' }, 'none'],
        [{ type: 'text', name: 'subject' }, 'none'],
        [{ type: 'text', name: 'city' }, 'none'],
    ];
    for (const [attributes, role] of cases) {
        await t.test(JSON.stringify(attributes), () => assert.equal(classifyField(attributes), role));
    }
});

test('a form\'s fields together', async (t) => {
    const cases = [
        {
            name: 'sign-in with a plain text field before the password',
            fields: [{ type: 'text', name: 'j_id7' }, { type: 'password', name: 'pw' }, { type: 'checkbox', name: 'keep' }],
            roles: ['user', 'password', 'none'],
        },
        {
            name: 'sign-up: the password and its repetition say nothing',
            fields: [{ type: 'email', name: 'mail' }, { type: 'password', name: 'p1' }, { type: 'password', name: 'p2' }],
            roles: ['user', 'new-password', 'new-password'],
        },
        {
            name: 'sign-up: only the repetition is named',
            fields: [{ type: 'text', name: 'username' }, { type: 'password', name: 'password' }, { type: 'password', name: 'password_confirmation' }],
            roles: ['user', 'new-password', 'new-password'],
        },
        {
            name: 'change: current, new and again',
            fields: [{ type: 'password', name: 'a' }, { type: 'password', name: 'b' }, { type: 'password', name: 'c' }],
            roles: ['password', 'new-password', 'new-password'],
        },
        {
            name: 'the page\'s autocomplete is kept over the count',
            fields: [{ type: 'password', autocomplete: 'current-password' }, { type: 'password', autocomplete: 'new-password' }],
            roles: ['password', 'new-password'],
        },
        {
            name: 'a search box before the password is not the user name',
            fields: [{ type: 'text', name: 'q', placeholder: 'Search' }, { type: 'password', name: 'pw' }],
            roles: ['none', 'password'],
        },
        {
            name: 'a text field after the password is not the user name',
            fields: [{ type: 'password', name: 'pw' }, { type: 'text', name: 'nickname' }],
            roles: ['password', 'none'],
        },
        {
            name: 'a code page alone',
            fields: [{ type: 'text', name: 'otp', autocomplete: 'one-time-code' }],
            roles: ['otp'],
        },
    ];
    for (const row of cases) {
        await t.test(row.name, () => assert.deepEqual(assignRoles(row.fields), row.roles));
    }
});
