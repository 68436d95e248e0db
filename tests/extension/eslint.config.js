// Lint of the extension (../../browser) and of these tests; run from the repository's root by
// `npm run lint` so that both folders lie inside ESLint's base path.
import js from '@eslint/js';
import globals from 'globals';

const style = {
    'no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    'prefer-const': 'error',
    'no-var': 'error',
    'eqeqeq': ['error', 'always'],
    'no-implicit-globals': 'error',
    'no-eval': 'error',
    'no-implied-eval': 'error',
    'no-new-func': 'error',
};

export default [
    { ignores: ['tests/extension/node_modules/**'] },
    js.configs.recommended,
    {
        files: ['browser/**/*.js'],
        languageOptions: {
            ecmaVersion: 2023,
            sourceType: 'module',
            globals: { ...globals.browser, ...globals.webextensions },
        },
        rules: style,
    },
    {
        // Content scripts load as plain scripts, not modules.
        files: ['browser/content/**/*.js', 'browser/common/**/*.js'],
        languageOptions: { sourceType: 'script' },
    },
    {
        files: ['tests/extension/**/*.js'],
        languageOptions: {
            ecmaVersion: 2023,
            sourceType: 'module',
            globals: { ...globals.node },
        },
        rules: style,
    },
];
